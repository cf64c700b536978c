#pragma once

// The settings file's format, read and written here: an INI file of groups ("[Rules]") holding
// one key and value a line ("TimeTolerance=2"). Lines end in LF or CR LF; a line whose first
// character other than a blank is "#" or ";" is a comment; blank lines are passed over; a UTF-8
// byte order mark at the start is dropped. Around the key and the value blanks do not count; a
// value between double quotes keeps its blanks (Exclude=" name "), the quotes themselves dropped.
// Group and key names are matched ignoring letter case, as INI files are on Windows. A key may
// stand more than once (a list: Exclude=*.tmp, Exclude=*.bak, in order).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct IniEntry {
    std::string key;
    std::string value;
    int line = 0; // 1 for the file's first line
};

struct IniGroup {
    std::string name;
    int line = 0;
    std::vector<IniEntry> entries;
};

struct IniFile {
    std::vector<IniGroup> groups;
    // The first line that is none of the above (or a key before any group), and what is wrong
    // with it; 0 when every line could be read.
    int damagedLine = 0;
    std::string damage;
};

IniFile ReadIni(std::string_view text);

// True when a and b are the same name, ignoring the case of ASCII letters.
bool SameIniName(std::string_view a, std::string_view b);

// The text of an INI file, built a line at a time.
class IniWriter {
public:
    explicit IniWriter(std::string_view lineEnd) : lineEnd_(lineEnd) {}
    void Group(std::string_view name);
    // Writes key=value, the value quoted where its blanks or quotes would not read back. A value
    // that no line can hold (one with a line break or a NUL) is not written: false.
    bool Entry(std::string_view key, std::string_view value);
    const std::string& Text() const { return text_; }

private:
    std::string lineEnd_;
    std::string text_;
};
