/*
 * Hands out draws from one shared engine, built on first use and reseeded to repeat its sequence.
 */
#include "GlobalRandom.h"

#include <boost/random/mersenne_twister.hpp>

namespace {
boost::random::mt11213b& Engine() {
    static boost::random::mt11213b engine;  // the library's default seed
    return engine;
}
}  // namespace

uint32_t GlobalRandom() { return static_cast<uint32_t>(Engine()()); }

void ResetGlobalRandom() { Engine().seed(); }
