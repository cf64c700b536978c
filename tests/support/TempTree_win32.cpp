#include "tests/support/TempTree.h"

// The tree on Windows: the same calls the program's platform layer makes, by their wide names.

#include "platform/IOError.h"
#include "platform/utf16.h"

#include <windows.h>

#include <winioctl.h>

#include <stdexcept>

namespace {

void RequireWin(bool ok, const std::string& what) {
    if (!ok)
        throw std::runtime_error(what + ": " + SystemErrorText(static_cast<int>(GetLastError())));
}

std::wstring Wide(const std::string& path) {
    return Utf16(path);
}

FILETIME FileTimeOf(time_t t) {
    const uint64_t ticks = (static_cast<uint64_t>(t) + 11644473600ull) * 10000000ull;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// A handle to set the times of a file or a directory; the caller closes it.
HANDLE OpenForTimes(const std::string& path) {
    HANDLE h =
        CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    RequireWin(h != INVALID_HANDLE_VALUE, "open " + path);
    return h;
}

void WriteAll(HANDLE h, const std::string& bytes, const std::string& what) {
    DWORD put = 0;
    RequireWin(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                   put == bytes.size(),
               "write " + what);
}

} // namespace

std::filesystem::path FileSystemPath(const std::string& path) {
    return std::filesystem::path(Utf16(path));
}

TempTree::TempTree() {
    wchar_t temp[MAX_PATH + 1];
    RequireWin(GetTempPathW(MAX_PATH + 1, temp) != 0, "GetTempPath");
    const std::string base = AsWritten(Utf8(temp));
    for (unsigned n = GetTickCount() ^ GetCurrentProcessId();; ++n) {
        root_ = base + "talvo-test-" + std::to_string(n);
        if (CreateDirectoryW(Wide(root_).c_str(), nullptr))
            return;
        RequireWin(GetLastError() == ERROR_ALREADY_EXISTS, "create " + root_);
    }
}

TempTree::~TempTree() {
    for (intptr_t h : held_)
        CloseHandle(reinterpret_cast<HANDLE>(h));
    std::error_code ec;
    std::filesystem::remove_all(FileSystemPath(root_), ec);
}

template <class F> void TempTree::keepParentTime(const std::string& rel, F make) {
    const std::string parent = path(std::filesystem::path(rel).parent_path().string());
    HANDLE h = OpenForTimes(parent);
    FILETIME written{};
    GetFileTime(h, nullptr, nullptr, &written);
    make();
    SetFileTime(h, nullptr, nullptr, &written);
    CloseHandle(h);
}

void TempTree::dir(const std::string& rel, time_t mtime) {
    keepParentTime(rel, [&] {
        RequireWin(CreateDirectoryW(Wide(path(rel)).c_str(), nullptr), "mkdir " + rel);
    });
    setTime(rel, mtime);
}

void TempTree::file(const std::string& rel, const std::string& bytes, time_t mtime) {
    keepParentTime(rel, [&] {
        HANDLE h = CreateFileW(Wide(path(rel)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        RequireWin(h != INVALID_HANDLE_VALUE, "create " + rel);
        WriteAll(h, bytes, rel);
        CloseHandle(h);
    });
    setTime(rel, mtime);
}

void TempTree::fifo(const std::string& rel) {
    keepParentTime(rel, [&] {
        HANDLE h = CreateFileW(Wide(path(rel)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        RequireWin(h != INVALID_HANDLE_VALUE, "create " + rel);
        held_.push_back(reinterpret_cast<intptr_t>(h));
    });
}

void TempTree::symlink(const std::string& rel, const std::string& target) {
    keepParentTime(rel, [&] {
        const DWORD attributes = GetFileAttributesW(Wide(target).c_str());
        const DWORD kind =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                ? SYMBOLIC_LINK_FLAG_DIRECTORY
                : 0;
        RequireWin(CreateSymbolicLinkW(Wide(path(rel)).c_str(), Wide(target).c_str(),
                                       kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE),
                   "symlink " + rel);
    });
}

void TempTree::sparse(const std::string& rel, long long size, std::optional<char> lastByte) {
    keepParentTime(rel, [&] {
        HANDLE h = CreateFileW(Wide(path(rel)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        RequireWin(h != INVALID_HANDLE_VALUE, "create " + rel);
        DWORD returned = 0;
        DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        LARGE_INTEGER end;
        end.QuadPart = size;
        RequireWin(SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h),
                   "extend " + rel);
        if (lastByte) {
            end.QuadPart = size - 1;
            RequireWin(SetFilePointerEx(h, end, nullptr, FILE_BEGIN), "seek " + rel);
            WriteAll(h, std::string(1, *lastByte), rel);
        }
        CloseHandle(h);
    });
    setTime(rel, DefaultTime);
}

void TempTree::setTime(const std::string& rel, time_t mtime) {
    HANDLE h = OpenForTimes(path(rel));
    const FILETIME written = FileTimeOf(mtime);
    const bool ok = SetFileTime(h, nullptr, &written, &written);
    CloseHandle(h);
    RequireWin(ok, "set the time of " + rel);
}
