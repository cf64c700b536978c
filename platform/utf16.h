#pragma once

// Names as Windows holds them (UTF-16) and as the program holds them (UTF-8). A Windows name may
// hold a lone surrogate, which no UTF-8 can say: it is carried as the three bytes its code would
// take (WTF-8), so that every name read from the system goes back to it unchanged.

#include <string>

std::wstring Utf16(const std::string& utf8);
std::string Utf8(const std::wstring& utf16);
std::string Utf8(const wchar_t* utf16, size_t length);
