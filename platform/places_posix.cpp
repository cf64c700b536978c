#include "platform/places.h"

#include "platform/path.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

const char* const SettingsLineEnd = "\n";

namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

// The folder of the running program, links followed.
std::string ProgramFolder() {
    for (std::vector<char> path(4096);; path.resize(path.size() * 2)) {
        const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0)
            return "";
        if (static_cast<size_t>(n) < path.size())
            return FolderOf(std::string(path.data(), static_cast<size_t>(n)));
    }
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string SettingsPath() {
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        base = config;
    else if (const std::string home = HomeFolder(); !home.empty())
        base = WithSeparator(home) + ".config";
    else
        return "";
    return WithSeparator(base) + "talvo/talvo.conf";
}

std::string GuidePath() {
    const std::string folder = ProgramFolder();
    if (folder.empty())
        return "";
    // Installed (bin/ beside share/), then run from a build folder in the checkout (build/app/).
    for (const char* relative : {"/../share/doc/talvo/README.md", "/../../README.md"})
        if (const std::string path = NormalizedPath(folder + relative); IsFile(path))
            return path;
    return "";
}
