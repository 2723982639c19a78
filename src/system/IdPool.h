// Small integer ids, lowest free first, from a fixed-capacity bit set.
#pragma once
#include <cstdint>
#include <vector>

class CPoolBitSet {
public:
    explicit CPoolBitSet(uint32_t bits) : m_words((bits + 31) / 32, 0), m_nBits(bits) {}
    bool Test(uint32_t index) const { return index < m_nBits && ((m_words[index / 32] >> (index % 32)) & 1u); }
    void Set(uint32_t index, bool on);
    uint32_t BitCount() const { return m_nBits; }

private:
    std::vector<uint32_t> m_words;
    uint32_t m_nBits;
};

// One bit of a pool: test it, set it, or clear it to give the id back.
class CIdBitRef {
public:
    CIdBitRef(CPoolBitSet& set, uint32_t index) : m_set(set), m_index(index) {}
    operator bool() const { return m_set.Test(m_index); }
    CIdBitRef& operator=(bool on) {
        m_set.Set(m_index, on);
        return *this;
    }

private:
    CPoolBitSet& m_set;
    uint32_t m_index;
};

class CIdPool {
public:
    static constexpr uint32_t CAPACITY = 10240;
    // Alloc's answer when every id is in use.
    static constexpr uint32_t NO_ID = 0xFFFFFFFFu;

    virtual ~CIdPool() = default;
    virtual uint32_t FindFree();
    virtual uint32_t FindFirstUsed();
    virtual bool IsEmpty();

    uint32_t Alloc();
    CIdBitRef BitRef(uint32_t id) { return CIdBitRef(m_bits, id); }
    bool Test(uint32_t id) const { return m_bits.Test(id); }
    uint32_t GetHighWater() const { return m_nHighWater; }
    uint32_t GetLastId() const { return m_nLastId; }

private:
    uint32_t m_nHighWater = 0;
    uint32_t m_nLastId = 0;
    CPoolBitSet m_bits{CAPACITY};
};
