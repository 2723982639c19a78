#include "platform/win32/WindowInternal.h"

#include <gtest/gtest.h>

namespace {

TEST(InputArrival, NativeStampsKeepTheirAgeOnTheProgramClock) {
    struct Case {
        const char* what;
        uint32_t nativeStamp, nativeNow, programNow, expected;
    };
    const Case cases[] = {
        {"taken in just now", 700, 700, 5000, 5000},
        {"taken in 30 ms before the pump", 670, 700, 5000, 4970},
        {"stamped between the two clock reads", 701, 700, 5000, 5000},
        {"no stamp", 0, 700, 5000, 5000},
        {"native clock wrapped since", 0xFFFFFFF0u, 0x10u, 5000, 5000 - 0x20},
        {"program clock wraps back", 650, 700, 20, 20u - 50u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::detail::ProgramTimeOfNativeStamp(c.nativeStamp, c.nativeNow, c.programNow), c.expected)
            << c.what;
}

}  // namespace
