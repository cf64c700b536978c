#include "platform/places.h"

#include "platform/path.h"
#include "platform/path_win32.h"
#include "platform/places_system.h"
#include "platform/utf16.h"

#include <windows.h>

#include <knownfolders.h>
#include <optional>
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

// The path of a known folder; with KF_FLAG_DONT_VERIFY also one that does not exist (a
// redirected folder may be gone). "" when the system names none.
std::string KnownFolder(REFKNOWNFOLDERID id, DWORD flags = 0) {
    wchar_t* path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, flags, nullptr, &path)))
        folder = Utf8(path);
    CoTaskMemFree(path);
    return folder;
}

// What the file system knows a folder by: its volume and its number there.
struct FolderIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
    bool operator==(const FolderIdentity&) const = default;
};

// The identity of the folder at path, links followed; none when it is not an existing folder.
std::optional<FolderIdentity> IdentityOfFolder(const std::string& path) {
    HANDLE handle = CreateFileW(FullWidePath(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool got = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!got || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return std::nullopt;
    return FolderIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// name beside talvo.exe, if that file exists; else "".
std::string BesideProgram(const char* name) {
    const std::string folder = ProgramFolder();
    const std::string path = folder.empty() ? "" : WithSeparator(folder) + name;
    return !path.empty() && IsFile(path) ? path : "";
}

} // namespace

UserFolders TheUserFolders() {
    return {KnownFolder(FOLDERID_Desktop, KF_FLAG_DONT_VERIFY),
            KnownFolder(FOLDERID_Documents, KF_FLAG_DONT_VERIFY),
            KnownFolder(FOLDERID_Profile, KF_FLAG_DONT_VERIFY)};
}

bool FolderExists(const std::string& path) {
    return IdentityOfFolder(path).has_value();
}

bool SameFolder(const std::string& a, const std::string& b) {
    const auto identity = IdentityOfFolder(a);
    return identity && identity == IdentityOfFolder(b);
}

bool HoldsThisProgram(const std::string& folder) {
    const std::string program = ProgramFolder();
    return !program.empty() && SameFolder(folder, program);
}

std::string SettingsPath() {
    if (std::string portable = BesideProgram("talvo.ini"); !portable.empty())
        return portable;
    const std::string roaming = KnownFolder(FOLDERID_RoamingAppData);
    return roaming.empty() ? "" : WithSeparator(roaming) + "TALVO\\talvo.ini";
}

std::string GuidePath() {
    return BesideProgram("TALVO Guide.txt");
}
