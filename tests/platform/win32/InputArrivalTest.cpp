#include "platform/win32/WindowInternal.h"

#include <gtest/gtest.h>

namespace {

// A pump syncs the clocks, then converts the stamps of the events it takes.
TEST(NativeClock, StampsKeepTheirAgeOnTheProgramClock) {
    struct Sync {
        uint32_t nativeNow, programNow;
    };
    struct Case {
        const char* what;
        Sync first, second;  // a second pump's reads; the stamp is converted after it
        uint32_t nativeStamp, expected;
    };
    const Case cases[] = {
        {"taken in just now", {700, 5000}, {700, 5000}, 700, 5000},
        {"taken in 30 ms before the pump", {700, 5000}, {700, 5000}, 670, 4970},
        {"stamped after the clocks were read", {700, 5000}, {700, 5000}, 701, 5000},
        {"no stamp", {700, 5000}, {700, 5000}, 0, 5000},
        {"native clock wrapped since", {0x10u, 5000}, {0x10u, 5000}, 0xFFFFFFF0u, 5000 - 0x20},
        {"program clock wraps back", {700, 20}, {700, 20}, 650, 20u - 50u},
        // Read one after the other, the clocks' rounding moves their distance by 1 ms between
        // pumps: the distance stays, so the same stamp converts the same in both pumps.
        {"native clock ticked first", {700, 5000}, {701, 5000}, 690, 4990},
        {"program clock ticked first", {700, 5000}, {700, 5001}, 690, 4990},
        {"kept distance puts it after now", {700, 5000}, {701, 5000}, 701, 5000},
        {"a clock set anew", {700, 5000}, {700, 9000}, 690, 8990},
    };
    for (const Case& c : cases) {
        plat::detail::NativeClock clock;
        clock.Sync(c.first.nativeNow, c.first.programNow);
        clock.Sync(c.second.nativeNow, c.second.programNow);
        EXPECT_EQ(clock.ProgramTime(c.nativeStamp), c.expected) << c.what;
    }
}

// Events of one pump taken in order keep their order, whatever the clocks' rounding did.
TEST(NativeClock, ConvertedStampsNeverGoBackwards) {
    plat::detail::NativeClock clock;
    clock.Sync(1000, 8000);
    uint32_t last = 0;
    for (uint32_t pump = 0; pump < 6; ++pump) {
        // Alternately the native or the program clock has ticked when the pump reads them.
        const uint32_t native = 1000 + 10 * pump + (pump % 2);
        clock.Sync(native, 8000 + 10 * pump);
        for (uint32_t stamp = native - 3; stamp != native + 2; ++stamp) {
            const uint32_t converted = clock.ProgramTime(stamp);
            EXPECT_GE(converted, last) << "pump " << pump << ", stamp " << stamp;
            last = converted;
        }
    }
}

}  // namespace
