// The Windows C run time's rand/srand. Clients in one room must deal the same sequences, so game
// code calls these, never the Linux ones: a per-thread generator, state * 214013 + 2531011,
// result bits 16..30, seed 1 until srand.
#pragma once

#include <cstdint>

namespace plat {

constexpr int RAND_MAX_VALUE = 0x7FFF;

void srand(unsigned int seed);
int rand();

// The same generator as an object of its own, for a sequence that must not depend on which
// thread draws it (one per arrow-sequence play, seeded with the room's game seed).
class CRandState {
public:
    explicit CRandState(uint32_t seed = 1) : m_nState(seed) {}

    void Seed(uint32_t seed) { m_nState = seed; }
    // 0..RAND_MAX_VALUE.
    int Next() {
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int>((m_nState >> 16) & 0x7FFFu);
    }
    uint32_t GetState() const { return m_nState; }

private:
    uint32_t m_nState;
};

}  // namespace plat
