/*
 * Reads and replaces small files through the Win32 API. A replacement first resolves links to find
 * the real target, makes its missing folders, writes a temporary file beside it, flushes and
 * closes that, and only then moves it over the target. Failures in reading come back in SmallFile,
 * while those in replacing are thrown as IOError.
 */
#include "platform/wholefile.h"

#include "platform/IOError.h"
#include "platform/path.h"
#include "platform/path_win32.h"
#include "platform/utf16.h"

#include <windows.h>

namespace {

// The file a link or junction at path leads to, so that it is replaced there and the link stays.
std::string FileBehindLinks(const std::string& path) {
    const std::wstring wide = FullWidePath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return path;
    // Access 0 is enough to ask for the name, and the backup flag lets a folder be opened too.
    // Without FILE_FLAG_OPEN_REPARSE_POINT the open follows the link.
    HANDLE file =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path;
    std::wstring target(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), 0);
    // On success n excludes the terminating null and is below the size; when the buffer is too
    // small, n is the size needed with the null, so one retry fits unless the path has changed
    // meanwhile.
    if (n >= target.size()) {
        target.resize(n);
        n = GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), 0);
    }
    CloseHandle(file);
    if (n == 0 || n >= target.size())
        return path;
    target.resize(n);
    return Utf8(target);
}

void MakeFolders(const std::string& folder) {
    const std::wstring wide = FullWidePath(folder);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return;
    const std::string above = FolderOf(folder);
    // Stops the recursion where no folder lies above, as at a root that FolderOf returns
    // unchanged.
    if (above != folder && above != ".")
        MakeFolders(above);
    // Another process may make the folder after the check above, which counts as success.
    if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw IOError(static_cast<int>(GetLastError()), folder);
}

} // namespace

SmallFile ReadSmallFile(const std::string& path, size_t most) {
    SmallFile file;
    HANDLE handle = CreateFileW(FullWidePath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // The outcome starts as Failed, so error exits need only set the code, and only a missing
        // file or folder changes the outcome.
        file.error = static_cast<int>(GetLastError());
        if (file.error == ERROR_FILE_NOT_FOUND || file.error == ERROR_PATH_NOT_FOUND)
            file.outcome = SmallFile::Outcome::Missing;
        return file;
    }
    // Refuses pipes and consoles, whose reads could wait forever.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        file.error = ERROR_INVALID_FUNCTION;
        return file;
    }
    char buffer[16384];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(handle, buffer, sizeof buffer, &n, nullptr)) {
            file.error = static_cast<int>(GetLastError());
            CloseHandle(handle);
            return file;
        }
        if (n == 0)
            break;
        file.bytes.append(buffer, n);
        // Checked after each block, so a file of exactly `most` bytes passes, and at most one
        // buffer beyond the limit is ever held.
        if (file.bytes.size() > most) {
            CloseHandle(handle);
            file.bytes.clear();
            file.outcome = SmallFile::Outcome::TooLarge;
            return file;
        }
    }
    CloseHandle(handle);
    file.outcome = SmallFile::Outcome::Read;
    return file;
}

void ReplaceFileWhole(const std::string& path, const std::string& bytes) {
    const std::string target = FileBehindLinks(path);
    MakeFolders(FolderOf(target));
    // Being in the target's folder keeps the final move on one volume, where it is a rename; the
    // process id keeps two running programs off each other's temporary file.
    const std::string temporary = target + ".new-" + std::to_string(GetCurrentProcessId());
    const std::wstring wideTemporary = FullWidePath(temporary);
    // CREATE_ALWAYS empties a leftover of the same name from an interrupted run.
    HANDLE file = CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw IOError(static_cast<int>(GetLastError()), target);
    DWORD error = 0;
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        error = GetLastError();
    else if (written != bytes.size())
        error = ERROR_DISK_FULL;
    // The contents must reach the device before the rename, or a power loss could leave the new
    // name on incomplete data.
    if (error == 0 && !FlushFileBuffers(file))
        error = GetLastError();
    // The handle shares nothing, so the move would fail while it is open.
    CloseHandle(file);
    if (error == 0 && !MoveFileExW(wideTemporary.c_str(), FullWidePath(target).c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        DeleteFileW(wideTemporary.c_str());
        throw IOError(static_cast<int>(error), target);
    }
}
