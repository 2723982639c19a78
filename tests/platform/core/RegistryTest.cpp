#include "platform/core/Registry.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kGameKey = "Software\\Tolq\\Lumenstep";
using plat::RegRoot;

class Registry : public ::testing::Test {
protected:
    void SetUp() override { plat::SetRegistryFile(m_dir / "cfg/lumen/registry.ini"); }
    void TearDown() override { plat::SetRegistryFile(""); }

    // Runs `body` in a child process; its exit code is returned.
    template <typename F>
    int InChild(F body) {
        pid_t pid = fork();
        if (pid == 0) _exit(body());
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempFolder m_dir;
};

TEST_F(Registry, ValuesCrossProcessesThroughTheFile) {
    // Another process writes; we read what it left in the file.
    ASSERT_EQ(InChild([] {
                  bool ok = plat::RegSetString(RegRoot::LocalMachine, kGameKey, "Path", "/games/乤乗");
                  // The call stands before && ok so that the second value is written even if the
                  // first write failed.
                  ok = plat::RegSetDword(RegRoot::CurrentUser, "Software\\GNU\\Xvid", "display_status", 0) && ok;
                  return ok ? 0 : 1;
              }),
              0);
    EXPECT_EQ(plat::RegGetString(RegRoot::LocalMachine, kGameKey, "Path"), "/games/乤乗");
    EXPECT_EQ(plat::RegGetDword(RegRoot::CurrentUser, "Software\\GNU\\Xvid", "display_status"), 0u);

    // We change one value; the other process sees the change and the untouched value.
    ASSERT_TRUE(plat::RegSetDword(RegRoot::CurrentUser, "Software\\GNU\\Xvid", "display_status", 0xDEADBEEF));
    EXPECT_EQ(InChild([] {
                  bool ok = plat::RegGetDword(RegRoot::CurrentUser, "Software\\GNU\\Xvid", "display_status") ==
                            0xDEADBEEFu;
                  ok = ok && plat::RegGetString(RegRoot::LocalMachine, kGameKey, "Path") == "/games/乤乗";
                  return ok ? 0 : 1;
              }),
              0);

    const std::string text = m_dir.ReadFile("cfg/lumen/registry.ini");
    // A section header joins the short root name and the key, and each value carries its type
    // before the colon: sz for strings, dword for numbers in hex.
    EXPECT_NE(text.find("[HKLM\\Software\\Tolq\\Lumenstep]\nPath=sz:/games/乤乗\n"), std::string::npos) << text;
    EXPECT_NE(text.find("display_status=dword:deadbeef\n"), std::string::npos) << text;
}

TEST_F(Registry, AnyValueRoundTrips) {
    // The length 10 is given because the string would otherwise end at its NUL: three letters, the
    // NUL and six more.
    const std::string values[] = {
        "line1\nline2\r\n", "100%=[x];#", std::string("nul\0inside", 10), "", "\x81\x5D\x81\x5B", " spaced ",
    };
    for (const std::string& value : values) {
        // The value's name holds =, ] and a line break, which have a meaning of their own in the
        // file and must not split the line.
        ASSERT_TRUE(plat::RegSetString(RegRoot::CurrentUser, "Software\\Test", "odd=name]\n", value));
        EXPECT_EQ(plat::RegGetString(RegRoot::CurrentUser, "Software\\Test", "odd=name]\n"), value);
    }
}

TEST_F(Registry, NamesIgnoreCaseAndTypesAreKept) {
    ASSERT_TRUE(plat::RegSetString(RegRoot::LocalMachine, kGameKey, "Path", "a"));
    ASSERT_TRUE(plat::RegSetString(RegRoot::LocalMachine, "SOFTWARE\\tolq\\LUMENSTEP", "PATH", "b"));
    EXPECT_EQ(plat::RegGetString(RegRoot::LocalMachine, kGameKey, "path"), "b");
    EXPECT_EQ(plat::RegGetDword(RegRoot::LocalMachine, kGameKey, "Path"), std::nullopt);  // it is a string
    EXPECT_EQ(plat::RegGetString(RegRoot::CurrentUser, kGameKey, "Path"), std::nullopt);   // other root
    EXPECT_EQ(plat::RegGetString(RegRoot::LocalMachine, kGameKey, "Missing"), std::nullopt);
    // One section, one value: the rewrite replaced it instead of adding another.
    const std::string text = m_dir.ReadFile("cfg/lumen/registry.ini");
    // Section and value keep the spelling of the first write, while the data is that of the
    // second.
    EXPECT_EQ(text, "[HKLM\\Software\\Tolq\\Lumenstep]\nPath=sz:b\n");
}

TEST_F(Registry, DamagedLinesAreSkipped) {
    // A is not hex, B has nine digits and does not fit 32 bits, and the last header is never
    // closed. D must survive its Windows line end, and E's percent sign, with one digit after it,
    // is read as plain text.
    m_dir.WriteFile("cfg/lumen/registry.ini",
                    "orphan=sz:x\n[HKCU\\K]\nnoequals\nA=dword:zz\nB=dword:123456789\nC=weird:1\n"
                    "D=dword:1f\r\nE=sz:%4\n[broken\n");
    EXPECT_EQ(plat::RegGetDword(RegRoot::CurrentUser, "K", "A"), std::nullopt);
    EXPECT_EQ(plat::RegGetDword(RegRoot::CurrentUser, "K", "B"), std::nullopt);
    EXPECT_EQ(plat::RegGetDword(RegRoot::CurrentUser, "K", "D"), 0x1Fu);
    EXPECT_EQ(plat::RegGetString(RegRoot::CurrentUser, "K", "E"), "%4");
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied before setenv, which may make the pointer from getenv invalid. Only
    // the pointer to the name is kept, so the name must outlive the object; the tests pass
    // literals.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = getenv(name)) m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    // Empty when the variable was not set at all, which the destructor must tell apart from one
    // set to an empty string.
    std::optional<std::string> m_old;
};

TEST(RegistryLocation, FollowsXdgConfigHomeElseHome) {
    plat::SetRegistryFile("");
    ScopedEnv home("HOME", "/home/player");
    {
        // The inner scope puts the variable back before the second case sets its own value.
        ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(plat::GetRegistryFile(), "/cfg/lumen/registry.ini");
    }
    ScopedEnv config("XDG_CONFIG_HOME", "relative");  // not absolute: ignored
    EXPECT_EQ(plat::GetRegistryFile(), "/home/player/.config/lumen/registry.ini");
}

}  // namespace
