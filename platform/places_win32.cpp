#include "platform/places.h"

#include "platform/path.h"
#include "platform/path_win32.h"
#include "platform/utf16.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

const char* const SettingsLineEnd = "\r\n";

namespace {

// The folder that holds talvo.exe.
std::string ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return "";
        if (n < path.size()) {
            path.resize(n);
            return FolderOf(Utf8(path));
        }
        path.resize(path.size() * 2);
    }
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(FullWidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string RoamingAppData() {
    wchar_t* path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path)))
        folder = Utf8(path);
    CoTaskMemFree(path);
    return folder;
}

// name beside talvo.exe, if that file exists; else "".
std::string BesideProgram(const char* name) {
    const std::string folder = ProgramFolder();
    const std::string path = folder.empty() ? "" : WithSeparator(folder) + name;
    return !path.empty() && IsFile(path) ? path : "";
}

} // namespace

std::string SettingsPath() {
    if (std::string portable = BesideProgram("talvo.ini"); !portable.empty())
        return portable;
    const std::string roaming = RoamingAppData();
    return roaming.empty() ? "" : WithSeparator(roaming) + "TALVO\\talvo.ini";
}

std::string GuidePath() {
    return BesideProgram("TALVO Guide.txt");
}
