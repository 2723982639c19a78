/*
 * Forwards to a generator object held per thread, so draws on one thread do not shift another's
 * sequence.
 */
#include "platform/core/Rand.h"

namespace plat {
namespace {
thread_local CRandState t_randState;
}

void srand(unsigned int seed) { t_randState.Seed(seed); }

int rand() { return t_randState.Next(); }

}  // namespace plat
