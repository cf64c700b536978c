#pragma once

// A home of the test's own, where the program looks for the user's folders, and a start in a
// folder of the test's choosing: for the places of the default logs and of the lists.

#include "tests/support/TempTree.h"

#include <memory>
#include <string>

// For the life of this object the user's desktop folder is home.path("Desktop") and the
// documents folder home.path("Documents"), neither made yet: a test makes what its row needs.
// POSIX: HOME is home.root(), XDG_CONFIG_HOME is unset (home.path(".config") holds no
// user-dirs.dirs unless the test writes one). Windows: the known folders Desktop and Documents
// are redirected there in the user's registry; the profile stays the user's own.
class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    // The home folder the system names now: home.root() on POSIX, the user's profile on Windows.
    std::string Home() const;
    // Names folder, a full path, as the user's desktop folder: in ~/.config/user-dirs.dirs on
    // POSIX, in the registry on Windows.
    void PointDesktopAt(const std::string& folder);

    TempTree home;

private:
    struct Kept; // what this changed, as it was
    std::unique_ptr<Kept> kept_;
};

// The current directory is folder for the life of this object, then what it was.
class StartedIn {
public:
    explicit StartedIn(const std::string& folder);
    ~StartedIn();
    StartedIn(const StartedIn&) = delete;
    StartedIn& operator=(const StartedIn&) = delete;

private:
    std::filesystem::path before_;
};

// The folder that holds the running test program.
std::string TestProgramFolder();
