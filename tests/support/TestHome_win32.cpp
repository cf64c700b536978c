/*
 * Redirects the desktop and documents folders in the user's registry and puts the earlier values
 * back at the end. The change reaches beyond this process, and stays if the destructor does not
 * run. Values pass from ReadValue into Kept and back through WriteValue, where nullopt means that
 * there is nothing to write and the value is deleted.
 */
#include "tests/support/TestHome.h"

#include "platform/path.h"
#include "platform/utf16.h"

#include <windows.h>

#include <knownfolders.h>
#include <optional>
#include <shlobj.h>
#include <stdexcept>

namespace {

constexpr const wchar_t* ShellFolders =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
// The registry's names of the two folders redirected.
constexpr const wchar_t* DesktopValue = L"Desktop";
constexpr const wchar_t* DocumentsValue = L"Personal";

std::optional<std::wstring> ReadValue(const wchar_t* name) {
    wchar_t value[4096];
    DWORD bytes = sizeof value;
    // RRF_NOEXPAND keeps variables such as %USERPROFILE% as text, so that the restore writes back
    // the same string and not its expansion.
    if (RegGetValueW(HKEY_CURRENT_USER, ShellFolders, name,
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value,
                     &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

void WriteValue(const wchar_t* name, const std::optional<std::wstring>& value) {
    LSTATUS status;
    // The size is in bytes and counts the closing null: 7 characters take (7 + 1) * 2 = 16.
    if (value)
        status =
            RegSetKeyValueW(HKEY_CURRENT_USER, ShellFolders, name, REG_EXPAND_SZ, value->c_str(),
                            static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
    else
        status = RegDeleteKeyValueW(HKEY_CURRENT_USER, ShellFolders, name);
    // Deleting a value that is already absent fails too, though that is the state wanted, so only
    // a failed write throws.
    if (status != ERROR_SUCCESS && value)
        throw std::runtime_error("the user shell folders could not be redirected");
}

std::wstring Backslashed(const std::string& path) {
    std::wstring wide = Utf16(path);
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    return wide;
}

} // namespace

// The registry's values as they were, given back at the end.
struct TestHome::Kept {
    std::optional<std::wstring> desktop, documents;
};

TestHome::TestHome()
    : kept_(std::make_unique<Kept>(Kept{ReadValue(DesktopValue), ReadValue(DocumentsValue)})) {
    WriteValue(DesktopValue, Backslashed(home.path("Desktop")));
    WriteValue(DocumentsValue, Backslashed(home.path("Documents")));
}

// Runs before the member home is destroyed, so the values are put back before the tree is removed.
TestHome::~TestHome() {
    WriteValue(DesktopValue, kept_->desktop);
    WriteValue(DocumentsValue, kept_->documents);
}

void TestHome::PointDesktopAt(const std::string& folder) {
    WriteValue(DesktopValue, Backslashed(folder));
}

std::string TestHome::Home() const {
    wchar_t* path = nullptr;
    std::string profile;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Profile, KF_FLAG_DONT_VERIFY, nullptr, &path)))
        profile = Utf8(path);
    CoTaskMemFree(path);
    return profile;
}

std::string TestProgramFolder() {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    return FolderOf(Utf8(std::wstring(self, n)));
}
