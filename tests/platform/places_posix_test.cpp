// Where the window keeps its settings on Linux, as the XDG base directories say, and where its
// guide is.

#include "platform/places.h"
#include "tests/support/TempTree.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {

// Sets an environment variable, or takes it away, for the life of this object.
class Variable {
public:
    Variable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~Variable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsPath, FollowsXdgConfigHome) {
    Variable home("HOME", "/home/ana");
    {
        Variable config("XDG_CONFIG_HOME", "/srv/config");
        EXPECT_EQ(SettingsPath(), "/srv/config/talvo/talvo.conf");
    }
    {
        Variable config("XDG_CONFIG_HOME", "/srv/config/");
        EXPECT_EQ(SettingsPath(), "/srv/config/talvo/talvo.conf");
    }
    // Unset, empty or relative: ~/.config, as the XDG base directories say.
    for (const char* value : {static_cast<const char*>(nullptr), "", "config"}) {
        Variable config("XDG_CONFIG_HOME", value);
        EXPECT_EQ(SettingsPath(), "/home/ana/.config/talvo/talvo.conf")
            << (value ? value : "unset");
    }
}

// Without HOME, the home folder the system names for the user.
TEST(SettingsPath, WithoutHomeTheUsersHomeFolder) {
    Variable home("HOME", nullptr);
    Variable config("XDG_CONFIG_HOME", nullptr);
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(SettingsPath(), std::string(user->pw_dir) + "/.config/talvo/talvo.conf");
}

// The test program lies in the build folder, in tests/platform/: no guide is installed beside
// it, and the build folder's checkout is two levels up from tests/, not from its bin/.
TEST(GuidePath, NoneBesideATestProgram) {
    EXPECT_EQ(GuidePath(), "");
}

// The child of the next test: says where the guide is for this program.
TEST(GuidePath, DISABLED_Say) {
    std::printf("guide=<%s>\n", GuidePath().c_str());
}

// Installed, the program finds the README the package puts in share/doc/talvo beside its bin/:
// this test program, copied into such a prefix, finds it there.
TEST(GuidePath, TheReadmeOfTheInstalledPackage) {
    TempTree prefix;
    prefix.dir("bin");
    prefix.dir("share");
    prefix.dir("share/doc");
    prefix.dir("share/doc/talvo");
    prefix.file("share/doc/talvo/README.md", "# TALVO\n");
    const std::string copy = prefix.path("bin/talvo");
    std::filesystem::copy_file("/proc/self/exe", copy);
    const std::string command =
        copy + " --gtest_also_run_disabled_tests --gtest_filter=GuidePath.DISABLED_Say";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;)
        out.append(buffer, n);
    EXPECT_EQ(pclose(child), 0) << out;
    EXPECT_NE(out.find("guide=<" + prefix.path("share/doc/talvo/README.md") + ">"),
              std::string::npos)
        << out;
}

} // namespace
