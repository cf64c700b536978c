#pragma once

// Paths as Windows' own calls take them (UTF-16); private to the Windows sources of platform/.

#include <string>

// path as a full path with "\" between levels. A full path of plain names (a drive or UNC root,
// then names, none "." or "..") is taken as it is, so that a name keeps a trailing blank or dot
// and a name such as "CON" names a file; any other path is made full by GetFullPathNameW: a
// relative one from the current directory, "X:name" from drive X's own, "NUL" as the device.
// A \\?\ path stays as it is.
std::wstring FullWidePath(const std::string& path);
