// Where the window keeps its settings on Linux, as the XDG base directories say, where its
// guide is, and the desktop and documents folders that the XDG user directories name.

#include "platform/places.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestHome.h"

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

// A user-dirs.dirs file and what it makes of the default logs' folder.
struct UserDirsCase {
    const char* name;
    const char* text;    // the file's text, "$T" standing for a folder outside the home
    const char* folders; // the folders made, in the home or "$T/..." outside it, "," between
    const char* logs;    // where the default logs go: in the home, "" for the home itself
};

std::string Replaced(std::string text, const std::string& outside) {
    for (size_t at; (at = text.find("$T")) != std::string::npos;)
        text.replace(at, 2, outside);
    return text;
}

class UserDirsCases : public testing::TestWithParam<UserDirsCase> {};

TEST_P(UserDirsCases, TheDesktopAndDocumentsTheFileNames) {
    const UserDirsCase& c = GetParam();
    TestHome t;
    TempTree outside;
    t.home.dir(".config");
    t.home.file(".config/user-dirs.dirs", Replaced(c.text, outside.root()));
    std::string folders = c.folders;
    for (size_t start = 0; start < folders.size();) {
        const size_t end = std::min(folders.find(',', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (folder.starts_with("$T/"))
            outside.dir(folder.substr(3));
        else if (!folder.empty())
            t.home.dir(folder);
        start = end + 1;
    }
    const std::string expected = Replaced(c.logs, outside.root());
    EXPECT_EQ(LogsFolder(), expected.starts_with('/') ? expected : t.home.path(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UserDirsCases,
    testing::Values(
        UserDirsCase{"TheDesktopItNames", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", "Bureau,Desktop",
                     "Bureau"},
        UserDirsCase{"ItsDesktopMissing", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", "Desktop", ""},
        UserDirsCase{"ItsDocumentsThen",
                     "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                     "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
                     "Documents,Dokumente", "Dokumente"},
        UserDirsCase{"AFullPathOutsideTheHome", "XDG_DESKTOP_DIR=\"$T/desk\"\n", "$T/desk,Desktop",
                     "$T/desk"},
        UserDirsCase{"TheDesktopDisabledAsTheHome", "XDG_DESKTOP_DIR=\"$HOME/\"\n",
                     "Desktop,Documents", ""},
        UserDirsCase{"TheLastLineForAName",
                     "XDG_DESKTOP_DIR=\"$HOME/one\"\n  XDG_DESKTOP_DIR=\"$HOME/two\"\n", "one,two",
                     "two"},
        UserDirsCase{"ACommentedLineSaysNothing", "#XDG_DESKTOP_DIR=\"$HOME/one\"\n", "one,Desktop",
                     "Desktop"},
        UserDirsCase{"ARelativePathIsNotTaken", "XDG_DESKTOP_DIR=\"one\"\n", "one,Desktop",
                     "Desktop"},
        UserDirsCase{"AnUnendedValueIsNotTaken", "XDG_DESKTOP_DIR=\"$HOME/one\n", "one,Desktop",
                     "Desktop"},
        UserDirsCase{"AQuotedCharacter", "XDG_DESKTOP_DIR=\"$HOME/say \\\"hi\\\"\"\n", "say \"hi\"",
                     "say \"hi\""},
        UserDirsCase{"AnotherNameIsNotTheDesktop", "XDG_DESKTOP_DIRS=\"$HOME/one\"\n",
                     "one,Desktop", "Desktop"}),
    [](const testing::TestParamInfo<UserDirsCase>& info) { return std::string(info.param.name); });

// The file is looked for in $XDG_CONFIG_HOME where that is set, and not in ~/.config then.
TEST(UserDirs, InXdgConfigHome) {
    TestHome t;
    TempTree config;
    t.home.dir(".config");
    t.home.file(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/one\"\n");
    config.file("user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/two\"\n");
    t.home.dir("one");
    t.home.dir("two");
    const Variable variable("XDG_CONFIG_HOME", config.root().c_str());
    EXPECT_EQ(LogsFolder(), t.home.path("two"));
}

// A home that does not exist (a service's user): the logs are named there all the same, so that
// the start says what is missing, and the lists stay where the program started.
TEST(UserDirs, AHomeThatDoesNotExist) {
    TestHome t;
    const std::string gone = t.home.path("gone");
    const Variable home("HOME", gone.c_str());
    EXPECT_EQ(LogsFolder(), gone);
    const StartedIn started(TestProgramFolder());
    EXPECT_EQ(ListsStartFolder(), TestProgramFolder());
}

} // namespace
