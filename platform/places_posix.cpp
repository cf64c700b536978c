#include "platform/places.h"

#include "platform/path.h"
#include "platform/places_system.h"
#include "platform/wholefile.h"

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <string_view>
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

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not a full path; "" without a home.
std::string ConfigFolder(const std::string& home) {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return config;
    return home.empty() ? "" : WithSeparator(home) + ".config";
}

// The value of the line `key="..."` of a user-dirs.dirs file, the last such line as the shell
// that reads the file takes it: "$HOME/..." or a full path, with "\" quoting the next
// character. "" when no line sets key, or none in a form the file may hold.
std::string UserDir(std::string_view text, std::string_view key, const std::string& home) {
    std::string found;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (!line.starts_with(key) || !line.substr(key.size()).starts_with("=\""))
            continue;
        line.remove_prefix(key.size() + 2);
        std::string value;
        if (line.starts_with("$HOME") && (line.size() == 5 || line[5] == '/' || line[5] == '"')) {
            if (home.empty())
                continue;
            value = home;
            line.remove_prefix(5);
        } else if (!line.starts_with('/')) {
            continue;
        }
        size_t i = 0;
        for (; i < line.size() && line[i] != '"'; ++i)
            value += line[i] == '\\' && i + 1 < line.size() ? line[++i] : line[i];
        while (value.size() > 1 && value.back() == '/')
            value.pop_back(); // "$HOME/", as a folder the user turned off is written
        if (i < line.size())
            found = value;
    }
    return found;
}

} // namespace

UserFolders TheUserFolders() {
    UserFolders user;
    user.home = HomeFolder();
    std::string text;
    if (const std::string config = ConfigFolder(user.home); !config.empty())
        if (SmallFile file = ReadSmallFile(WithSeparator(config) + "user-dirs.dirs", 1 << 16);
            file.outcome == SmallFile::Outcome::Read)
            text = std::move(file.bytes);
    user.desktop = UserDir(text, "XDG_DESKTOP_DIR", user.home);
    user.documents = UserDir(text, "XDG_DOCUMENTS_DIR", user.home);
    // The names xdg-user-dirs gives where the file does not say.
    if (!user.home.empty()) {
        if (user.desktop.empty())
            user.desktop = WithSeparator(user.home) + "Desktop";
        if (user.documents.empty())
            user.documents = WithSeparator(user.home) + "Documents";
    }
    return user;
}

bool FolderExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameFolder(const std::string& a, const std::string& b) {
    struct stat one = {};
    struct stat other = {};
    return stat(a.c_str(), &one) == 0 && S_ISDIR(one.st_mode) && stat(b.c_str(), &other) == 0 &&
           one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool HoldsThisProgram(const std::string& folder) {
    const std::string program = ProgramFolder();
    return !program.empty() && SameFolder(folder, program);
}

std::string SettingsPath() {
    const std::string config = ConfigFolder(HomeFolder());
    return config.empty() ? "" : WithSeparator(config) + "talvo/talvo.conf";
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
