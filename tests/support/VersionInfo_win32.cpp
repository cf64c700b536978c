// talvo-version-info: what Windows reads of a program's description, for the packages' test under
// Wine: each value of its version resource, one a line ("FileDescription: TALVO installer"), then
// whether it has an icon and a manifest ("Icon: yes", "Manifest: no"). Ends with status 1 when
// the file has no version resource.
//
//   talvo-version-info.exe FILE.exe

#include "platform/utf16.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const wchar_t* const Keys[] = {L"FileDescription", L"FileVersion",     L"ProductName",
                               L"ProductVersion",  L"CompanyName",     L"LegalCopyright",
                               L"InternalName",    L"OriginalFilename"};

void Say(const std::wstring& line) {
    const std::string bytes = Utf8(line) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

BOOL CALLBACK CountOne(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// How many resources of the kind the file holds.
int Resources(HMODULE file, LPCWSTR kind) {
    int count = 0;
    EnumResourceNamesW(file, kind, CountOne, reinterpret_cast<LONG_PTR>(&count));
    return count;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: talvo-version-info FILE.exe\n", stderr);
        return 2;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
    std::vector<char> info(size);
    if (size == 0 || !GetFileVersionInfoW(argv[1], 0, size, info.data())) {
        std::fputs("no version resource\n", stderr);
        return 1;
    }
    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof(Translation)) {
        std::fputs("no translation in the version resource\n", stderr);
        return 1;
    }
    wchar_t block[64];
    swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language,
             translation->codePage);
    for (const wchar_t* key : Keys) {
        wchar_t* value = nullptr;
        UINT chars = 0;
        const bool found = VerQueryValueW(info.data(), (std::wstring(block) + key).c_str(),
                                          reinterpret_cast<void**>(&value), &chars) &&
                           value != nullptr;
        Say(std::wstring(key) + L": " + (found ? std::wstring(value) : L""));
    }
    const HMODULE file = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    Say(std::wstring(L"Icon: ") +
        (file != nullptr && Resources(file, RT_GROUP_ICON) > 0 ? L"yes" : L"no"));
    Say(std::wstring(L"Manifest: ") +
        (file != nullptr && Resources(file, RT_MANIFEST) > 0 ? L"yes" : L"no"));
    return 0;
}
