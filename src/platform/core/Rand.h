// The Windows C run time's rand/srand. Clients in one room must deal the same sequences, so game
// code calls these, never the Linux ones: a per-thread generator, state * 214013 + 2531011,
// result bits 16..30, seed 1 until srand.
#pragma once

namespace plat {

constexpr int RAND_MAX_VALUE = 0x7FFF;

void srand(unsigned int seed);
int rand();

}  // namespace plat
