/*
 * Turns the text of an INI file into groups of entries, and builds such text. ReadIni cuts the
 * text into lines and hands each to ReadLine, which adds an entry to the group opened last. One
 * line that cannot be read voids the whole result: the groups are emptied and just the line's
 * number and the damage remain. IniWriter tests values with the same Trimmed that reading uses, so
 * what it writes reads back unchanged.
 */
#include "app/Ini.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Takes off one pair of quotes and leaves any inside: ""a"" becomes "a". A lone quote is too short
// to be a pair and stays.
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// Reads one line into the file; false, with the damage noted, when it is none of the kinds.
bool ReadLine(std::string_view line, int number, IniFile& ini) {
    const std::string_view text = Trimmed(line);
    if (text.empty() || text.front() == '#' || text.front() == ';')
        return true;
    if (text.find('\0') != std::string_view::npos) {
        ini.damage = "holds a NUL byte";
        return false;
    }
    if (text.front() == '[') {
        // The closing bracket is tested first: a lone "[" fails there, so size() - 2 is worked out
        // for two characters or more and cannot wrap.
        if (text.back() != ']' || Trimmed(text.substr(1, text.size() - 2)).empty()) {
            ini.damage = "is not a group such as [Rules]";
            return false;
        }
        ini.groups.push_back({std::string(Trimmed(text.substr(1, text.size() - 2))), number, {}});
        return true;
    }
    // The first "=" divides the line, so a value may hold more of them: A=b=c gives the key A and
    // the value b=c.
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos || Trimmed(text.substr(0, equals)).empty()) {
        ini.damage = "is not a setting such as Key=value";
        return false;
    }
    // Needed before groups.back() below, which has no meaning on an empty list.
    if (ini.groups.empty()) {
        ini.damage = "comes before any group such as [Rules]";
        return false;
    }
    // Blanks are trimmed before the quotes come off; the other way round, the blanks that the
    // quotes protect would be lost.
    ini.groups.back().entries.push_back({std::string(Trimmed(text.substr(0, equals))),
                                         std::string(Unquoted(Trimmed(text.substr(equals + 1)))),
                                         number});
    return true;
}

} // namespace

IniFile ReadIni(std::string_view text) {
    IniFile ini;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without LF has to end the loop here: npos + 1 wraps to 0, and the same line
        // would be read again for ever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!ReadLine(line, ++number, ini)) {
            ini.damagedLine = number;
            ini.groups.clear();
            return ini;
        }
    }
    return ini;
}

bool SameIniName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Folds A to Z by hand, so the result does not depend on the locale as tolower's does.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

void IniWriter::Group(std::string_view name) {
    if (!text_.empty())
        text_ += lineEnd_;
    text_ += '[';
    text_ += name;
    text_ += ']';
    text_ += lineEnd_;
}

bool IniWriter::Entry(std::string_view key, std::string_view value) {
    // The length 3 is given because the view would otherwise end at the NUL. The test comes before
    // anything is appended, so a refused value leaves the text as it was.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return false;
    // Quoted where reading would otherwise drop its blanks, or take a quote of its own away.
    const bool quoted = Trimmed(value) != value || value.starts_with('"');
    text_ += key;
    text_ += '=';
    if (quoted)
        text_ += '"';
    text_ += value;
    if (quoted)
        text_ += '"';
    text_ += lineEnd_;
    return true;
}
