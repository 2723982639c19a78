// Helper programs are started from an argument vector and ended by their id.
#include <gtest/gtest.h>

#include "platform/shell/Process.h"

namespace {

TEST(Process, StartsARealProgramFromItsArgumentsAndEndsIt) {
    const plat::ProcessId id = plat::StartProcess({"sleep", "30"});
    ASSERT_NE(id, 0);
    plat::EndProcess(id);  // returns once the process is gone
    EXPECT_EQ(plat::StartProcess({"/no/such/program"}), 0);
    EXPECT_EQ(plat::StartProcess({}), 0);
}

}  // namespace
