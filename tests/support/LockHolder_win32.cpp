// talvo-lock-holder: another program that holds files open without sharing, as an editor or a
// database holding them locked does; the tests' TempTree starts it (see TempTree::fifo). Reads
// requests from its standard input, one a line: "+PATH" opens the existing file PATH and holds
// it, "-PATH" closes it again. Answers each with a line: 0, or the system's code of the failure.
// Ends, closing everything it holds, when its input ends.

#include "platform/utf16.h"

#include <windows.h>

#include <map>
#include <string>

namespace {

DWORD Hold(std::map<std::string, HANDLE>& held, const std::string& path) {
    HANDLE h = CreateFileW(Utf16(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError();
    held[path] = h;
    return 0;
}

void Release(std::map<std::string, HANDLE>& held, const std::string& path) {
    if (auto it = held.find(path); it != held.end()) {
        CloseHandle(it->second);
        held.erase(it);
    }
}

} // namespace

int wmain() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    std::map<std::string, HANDLE> held;
    std::string line;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        for (DWORD i = 0; i < got; ++i) {
            if (buffer[i] != '\n') {
                line += buffer[i];
                continue;
            }
            DWORD code = 0;
            if (line.starts_with('+'))
                code = Hold(held, line.substr(1));
            else if (line.starts_with('-'))
                Release(held, line.substr(1));
            else
                code = ERROR_INVALID_PARAMETER;
            const std::string reply = std::to_string(code) + "\n";
            DWORD put = 0;
            WriteFile(out, reply.data(), static_cast<DWORD>(reply.size()), &put, nullptr);
            line.clear();
        }
    }
    for (auto& [path, h] : held)
        CloseHandle(h);
    return 0;
}
