// Where the window keeps its settings on Windows: %APPDATA%\TALVO\talvo.ini, or talvo.ini beside
// the program when that file exists (the portable program); and its guide beside the program.

#include "platform/places.h"
#include "platform/utf16.h"
#include "tests/support/TempTree.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::string ProgramFolder() {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    return Utf8(std::filesystem::path(std::wstring(self, n)).parent_path().wstring());
}

// A file made beside the test program for the life of this object.
class BesideProgram {
public:
    explicit BesideProgram(const char* name) : path_(ProgramFolder() + "\\" + name) {
        HANDLE file = CreateFileW(Utf16(path_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << path_ << " exists already";
        CloseHandle(file);
    }
    ~BesideProgram() { DeleteFileW(Utf16(path_).c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(SettingsPath, TheRoamingAppDataFolder) {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    ASSERT_NE(appData, nullptr);
    EXPECT_EQ(SettingsPath(), Utf8(appData) + "\\TALVO\\talvo.ini");
}

TEST(SettingsPath, BesideTheProgramWhenTalvoIniIsThere) {
    const BesideProgram portable("talvo.ini");
    EXPECT_EQ(SettingsPath(), portable.path());
}

TEST(GuidePath, TheGuideBesideTheProgram) {
    EXPECT_EQ(GuidePath(), "");
    {
        const BesideProgram readme("README.md"); // the repository's, for developers
        EXPECT_EQ(GuidePath(), "");
    }
    const BesideProgram guide("TALVO Guide.txt");
    EXPECT_EQ(GuidePath(), guide.path());
}

} // namespace
