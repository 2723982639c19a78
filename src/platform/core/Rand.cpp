#include "platform/core/Rand.h"

#include <cstdint>

namespace plat {
namespace {
thread_local uint32_t t_randState = 1;
}

void srand(unsigned int seed) { t_randState = seed; }

int rand() {
    t_randState = t_randState * 214013u + 2531011u;
    return static_cast<int>((t_randState >> 16) & 0x7FFFu);
}

}  // namespace plat
