/*
 * Redirects the home folder through environment variables of the whole process and restores them
 * at the end, so nested objects must end in reverse order.
 */
#include "tests/support/TestHome.h"

#include "platform/path.h"

#include <cstdlib>
#include <optional>
#include <unistd.h>
#include <vector>

// The variables as they were, given back at the end.
struct TestHome::Kept {
    std::optional<std::string> home, config;
};

namespace {

std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void Put(const char* name, const std::optional<std::string>& value) {
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
}

} // namespace

TestHome::TestHome() : kept_(std::make_unique<Kept>(Kept{Get("HOME"), Get("XDG_CONFIG_HOME")})) {
    Put("HOME", home.root());
    Put("XDG_CONFIG_HOME", std::nullopt);
}

TestHome::~TestHome() {
    Put("HOME", kept_->home);
    Put("XDG_CONFIG_HOME", kept_->config);
}

void TestHome::PointDesktopAt(const std::string& folder) {
    // mkdir fails on a folder that exists, so this works once per home, and only if the test has
    // not made .config itself.
    home.dir(".config");
    home.file(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + folder + "\"\n");
}

std::string TestHome::Home() const {
    return home.root();
}

std::string TestProgramFolder() {
    for (std::vector<char> path(4096);; path.resize(path.size() * 2)) {
        const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        Require(n >= 0, "readlink /proc/self/exe");
        // readlink cuts a long path without an error, so a full buffer may hold only part and is
        // doubled: 4096, then 8192.
        if (static_cast<size_t>(n) < path.size())
            return FolderOf(std::string(path.data(), static_cast<size_t>(n)));
    }
}
