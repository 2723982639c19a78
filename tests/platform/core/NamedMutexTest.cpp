/*
 * Checks that a named mutex is seen by a second holder in the same process and in a forked child,
 * and that its name is free again once the holders are gone. The process id goes into each name,
 * so test runs going on side by side do not meet.
 */
#include "platform/core/NamedMutex.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string UniqueName(const char* base) { return std::string(base) + std::to_string(getpid()); }

TEST(NamedMutex, SecondHolderSeesItAlreadyExists) {
    const std::string name = UniqueName("Vogaloria-test-");
    {
        plat::NamedMutex first(name);
        ASSERT_TRUE(first.IsValid());
        EXPECT_FALSE(first.AlreadyExisted());
        plat::NamedMutex second(name);
        EXPECT_TRUE(second.AlreadyExisted());

        // Another process sees it too.
        pid_t pid = fork();
        // The child hands its answer back as an exit code, and _exit ends it without running the
        // destructors of the mutexes copied from the parent.
        if (pid == 0) _exit(plat::NamedMutex(name).AlreadyExisted() ? 0 : 1);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        plat::NamedMutex other(name + "-other");
        EXPECT_FALSE(other.AlreadyExisted());
    }
    plat::NamedMutex again(name);  // released with its holder
    EXPECT_FALSE(again.AlreadyExisted());
}

TEST(NamedMutex, NamesWithSeparatorsStayDistinct) {
    const std::string base = UniqueName("Global\\lumen");
    plat::NamedMutex a(base + "/x");
    plat::NamedMutex b(base + "_x");
    plat::NamedMutex c(base + "\\x");
    ASSERT_TRUE(a.IsValid());
    EXPECT_FALSE(b.AlreadyExisted());
    EXPECT_FALSE(c.AlreadyExisted());
}

}  // namespace
