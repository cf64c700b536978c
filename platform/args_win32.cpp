/*
 * Splits the wide command line and converts the arguments to UTF-8.
 */
#include "platform/args.h"
#include "platform/utf16.h"

#include <windows.h>

#include <shellapi.h>

std::vector<std::string> ProgramArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    // Index 0 is the program's name; a failed split yields no arguments.
    for (int i = 1; wide != nullptr && i < count; ++i)
        arguments.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}
