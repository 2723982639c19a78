#include "system/IdPool.h"

void CPoolBitSet::Set(uint32_t index, bool on) {
    if (index >= m_nBits) return;
    uint32_t mask = 1u << (index % 32);
    if (on)
        m_words[index / 32] |= mask;
    else
        m_words[index / 32] &= ~mask;
}

uint32_t CIdPool::FindFree() {
    for (uint32_t id = 0; id < m_nHighWater; ++id)
        if (!m_bits.Test(id)) return id;
    return m_nHighWater;
}

uint32_t CIdPool::FindFirstUsed() {
    for (uint32_t id = 0; id < m_nHighWater; ++id)
        if (m_bits.Test(id)) return id;
    return m_nHighWater;
}

bool CIdPool::IsEmpty() { return FindFirstUsed() == m_nHighWater; }

uint32_t CIdPool::Alloc() {
    uint32_t id = FindFree();
    // A full pool has no id to give: refuse rather than hand out one past the bit set.
    if (id >= CAPACITY) return NO_ID;
    m_nLastId = id;
    if (id == m_nHighWater) ++m_nHighWater;
    m_bits.Set(id, true);
    return id;
}
