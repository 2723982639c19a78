/*
 * Checks how the demo server's command line flags become its options, and how a tour script
 * supplies such flags. TourServerFlags splits a tour's header line into arguments, and
 * ApplyDemoServerFlags applies them or reports the first one it cannot take. The last test runs
 * both over the real tour files.
 */
#include "DemoServerFlags.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(DemoServerFlags, SwitchesAndNumbersAreAppliedAndTheFirstBadFlagIsNamed) {
    CDemoServer::Options options;
    std::string error;
    ASSERT_TRUE(ApplyDemoServerFlags({"--contest-room", "--ping-ms", "3000", "--mailbox", "--seed", "7"}, options, &error));
    EXPECT_TRUE(options.contestRoom);
    EXPECT_TRUE(options.mailbox);
    EXPECT_FALSE(options.worldBoss);
    EXPECT_EQ(options.pingMs, 3000u);
    EXPECT_EQ(options.seed, 7u);

    // The expected error is the flag alone when it is unknown or lacks a value, and flag and value
    // together when the value is refused.
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    const Case bad[] = {
        {{"--contest-rooms"}, "--contest-rooms"},  // a typo has no value to take
        {{"--ping-ms", "0"}, "--ping-ms 0"},
        {{"--ping-ms", "-5"}, "--ping-ms -5"},
        {{"--port", "65536"}, "--port 65536"},
        {{"--seed", "12x"}, "--seed 12x"},
        {{"--mailbox", "--ping-ms"}, "--ping-ms"},
        {{"--lean", "room"}, "--lean room"},
    };
    for (const Case& c : bad) {
        // Fresh options and an emptied error keep one case from passing on what an earlier one
        // left behind.
        CDemoServer::Options fresh;
        error.clear();
        EXPECT_FALSE(ApplyDemoServerFlags(c.args, fresh, &error)) << c.named;
        EXPECT_EQ(error, c.named);
    }
}

TEST(DemoServerFlags, ATourNamesItsFlagsInItsOwnHeaderLine) {
    // The double space must not yield an empty argument.
    EXPECT_EQ(TourServerFlags("# a tour\n# server flags: --stage-contest  --ping-ms 3000\nwait 500\n"),
              (std::vector<std::string>{"--stage-contest", "--ping-ms", "3000"}));
    EXPECT_TRUE(TourServerFlags("# a tour\nwait 500\n# server flags mentioned in passing\n").empty());
}

// Every tour of the demo server starts it with flags the server knows.
TEST(DemoServerFlags, EveryDemoTourHeaderIsUnderstood) {
    // Three steps up from this source file lead from tests/tools to the root, so the source tree
    // must be present at run time.
    const std::filesystem::path tours =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "tools/lumen-demo-server";
    int withFlags = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tours)) {
        if (entry.path().extension() != ".tour") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::vector<std::string> flags = TourServerFlags(text.str());
        if (!flags.empty()) ++withFlags;
        CDemoServer::Options options;
        std::string error;
        EXPECT_TRUE(ApplyDemoServerFlags(flags, options, &error)) << entry.path() << ": " << error;
    }
    // A tour without flags passes trivially, so this floor catches a header parser that finds
    // nothing.
    EXPECT_GE(withFlags, 12);
}

}  // namespace
