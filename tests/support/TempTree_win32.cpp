#include "tests/support/TempTree.h"

// The tree on Windows: the same calls the program's platform layer makes, by their wide names.

#include "platform/IOError.h"
#include "platform/utf16.h"
#include "tests/support/LongPath_win32.h"

#include <windows.h>

#include <winioctl.h>

#include <mutex>
#include <stdexcept>

namespace {

void RequireWin(bool ok, const std::string& what) {
    if (!ok)
        throw std::runtime_error(what + ": " + SystemErrorText(static_cast<int>(GetLastError())));
}

// Every entry is made by its \\?\ path, so that its name is taken as it is (a trailing blank
// stays) and its path may be of any length.
std::wstring Wide(const std::string& path) {
    return LongPath(path);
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

// Another program that holds files open without sharing (tests/support/LockHolder_win32.cpp,
// built beside every test program): started at the first file to hold, it lives as long as this
// program, whose end ends its input.
class LockHolder {
public:
    static LockHolder& Get() {
        static LockHolder holder;
        return holder;
    }
    void Hold(const std::string& path) { Ask('+', path); }
    void Release(const std::string& path) { Ask('-', path); }

private:
    LockHolder() {
        wchar_t self[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
        RequireWin(n > 0 && n < MAX_PATH, "the test program's own name");
        std::wstring program(self, n);
        program.resize(program.rfind(L'\\') + 1);
        program += L"talvo-lock-holder.exe";
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr;
        RequireWin(CreatePipe(&childIn, &toHolder_, &inherited, 0) &&
                       CreatePipe(&fromHolder_, &childOut, &inherited, 0) &&
                       SetHandleInformation(toHolder_, HANDLE_FLAG_INHERIT, 0) &&
                       SetHandleInformation(fromHolder_, HANDLE_FLAG_INHERIT, 0),
                   "the lock holder's pipes");
        STARTUPINFOW start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = childIn;
        start.hStdOutput = childOut;
        PROCESS_INFORMATION process{};
        std::wstring command = L"\"" + program + L"\"";
        const bool started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                            CREATE_NO_WINDOW, nullptr, nullptr, &start, &process);
        const DWORD error = GetLastError();
        CloseHandle(childIn);
        CloseHandle(childOut);
        SetLastError(error);
        RequireWin(started, "start " + Utf8(program));
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    ~LockHolder() {
        CloseHandle(toHolder_); // the holder's input ends: it closes all and ends
        CloseHandle(fromHolder_);
    }

    // Sends one request and waits for its answer; throws unless it was carried out.
    void Ask(char what, const std::string& path) {
        std::lock_guard lock(mutex_);
        const std::string request = what + Utf8(LongPath(path)) + "\n";
        DWORD put = 0;
        RequireWin(WriteFile(toHolder_, request.data(), static_cast<DWORD>(request.size()), &put,
                             nullptr) &&
                       put == request.size(),
                   "ask the lock holder about " + path);
        std::string answer;
        char c = 0;
        DWORD got = 0;
        while (ReadFile(fromHolder_, &c, 1, &got, nullptr) && got == 1 && c != '\n')
            answer += c;
        if (answer != "0")
            throw std::runtime_error(std::string(what == '+' ? "hold " : "release ") + path + ": " +
                                     (answer.empty() ? "the lock holder has ended"
                                                     : SystemErrorText(std::stoi(answer))));
    }

    std::mutex mutex_;
    HANDLE toHolder_ = nullptr;
    HANDLE fromHolder_ = nullptr;
};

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

namespace {

// Removes what dir holds, then dir itself, by \\?\ paths: names with a trailing blank and paths
// of any length, which the standard library's remove_all cannot reach. Read-only files are made
// writable first, as Windows deletes none. Links are removed, never followed.
void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((dir + L"\\*").c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, 0);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = dir + L"\\" + name;
            const DWORD attributes = data.dwFileAttributes;
            if (attributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(path);
            else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryW(path.c_str());
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
}

} // namespace

TempTree::~TempTree() {
    for (const std::string& path : locked_)
        LockHolder::Get().Release(path);
    RemoveTree(Wide(root_));
}

template <class F> void TempTree::keepParentTime(const std::string& rel, F make) {
    const size_t cut = rel.rfind('/');
    const std::string parent = path(cut == std::string::npos ? "" : rel.substr(0, cut));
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
    unopenable(rel, "", DefaultTime);
}

void TempTree::unopenable(const std::string& rel, const std::string& bytes, time_t mtime) {
    file(rel, bytes, mtime);
    LockHolder::Get().Hold(path(rel));
    locked_.push_back(path(rel));
}

void TempTree::symlink(const std::string& rel, const std::string& target) {
    // A relative target is taken from the link's folder, with "\\" between levels.
    const std::filesystem::path to = FileSystemPath(target).make_preferred();
    keepParentTime(rel, [&] {
        const DWORD attributes =
            GetFileAttributesW((FileSystemPath(path(rel)).parent_path() / to).c_str());
        const DWORD kind =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                ? SYMBOLIC_LINK_FLAG_DIRECTORY
                : 0;
        RequireWin(CreateSymbolicLinkW(Wide(path(rel)).c_str(), to.c_str(),
                                       kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE),
                   "symlink " + rel);
    });
    // Wine's CreateSymbolicLinkW reports success and makes nothing: a row built on a link that
    // is not there would pass without testing anything.
    if (GetFileAttributesW(Wide(path(rel)).c_str()) == INVALID_FILE_ATTRIBUTES)
        throw std::runtime_error("symlink " + rel + ": the system made no link");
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
