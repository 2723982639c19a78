#include "platform/core/LogSink.h"
#include "platform/win32/WindowInternal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_clockLog;
void KeepClockLog(int, const char*, int, const char*, const std::string& message) { g_clockLog.push_back(message); }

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

// The X server's clock is read by a round trip now and then, and its key times are converted at
// every pump against the program's clock of that pump.
TEST(NativeClock, AClockReadNowAndThenConvertsAgainstThePumpsNow) {
    plat::detail::NativeClock clock(true);
    clock.Sync(1000, 5000);
    EXPECT_EQ(clock.ProgramTime(1300, 5320), 5300u);  // pressed 20 ms before a pump 300 ms on
    EXPECT_EQ(clock.ProgramTime(1330, 5325), 5325u);  // a clock running ahead: never after now
    EXPECT_EQ(clock.ProgramTime(1340, 5350), 5340u);
}

// A clock that steps is followed at the next sync, with one log entry per step; until then and
// after, a clock that keeps order converts stamps between the last one and now, so the keys keep
// their order and a release never comes before its press.
TEST(NativeClock, AStepIsTakenAtOnceLoggedOnceAndNeverReordersTheKeys) {
    g_clockLog.clear();
    plat::SetLogSink(&KeepClockLog);
    plat::detail::NativeClock clock(true);
    clock.Sync(1000, 5000);
    EXPECT_EQ(clock.ProgramTime(1010, 5012), 5010u);  // a press
    // The native clock steps back by 400 ms: its next key converts 400 ms early, and is held at
    // the press before it until the clocks are synced again.
    EXPECT_EQ(clock.ProgramTime(625, 5030), 5010u);  // its release
    clock.Sync(635, 5040);
    EXPECT_EQ(clock.ProgramTime(630, 5045), 5035u);
    clock.Sync(641, 5045);  // rounding: kept, not logged
    // And forward by a second: keys convert to now until the next sync.
    EXPECT_EQ(clock.ProgramTime(1660, 5050), 5050u);
    clock.Sync(1662, 5052);
    EXPECT_EQ(clock.ProgramTime(1661, 5053), 5051u);
    plat::SetLogSink(nullptr);
    ASSERT_EQ(g_clockLog.size(), 2u);
    EXPECT_NE(g_clockLog[0].find("moved 405 ms"), std::string::npos) << g_clockLog[0];
    EXPECT_NE(g_clockLog[1].find("moved -1015 ms"), std::string::npos) << g_clockLog[1];
}

}  // namespace
