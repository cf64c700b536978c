/*
 * Turns what a run leaves behind, its window events and two log files, into text that a test can
 * compare line by line. ExpectLogs ties this together: it reads each log, fills the placeholders
 * of the expected text through Expand, and hands both to ExpectSameLines, which checks the line
 * ends with WholeLines and then the content with LineDifference. Names and EventsAfter work on the
 * events recorded up to the call. Mismatches are reported to GoogleTest without ending the test.
 */
#include "tests/support/RunCase.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The search goes on after the inserted text, so a replacement that holds from itself is not
// replaced again; from must not be empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Splits at LF, each line without it (a CR before it stays, to be shown).
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // Text after the last LF is marked: "a\n" gives "a", but "a" alone gives "a<no line end>", so
    // the two compare as different.
    if (start < text.size())
        lines.push_back(text.substr(start) + "<no line end>");
    return lines;
}

std::string Visible(const std::string& line) {
    static const char* const hex = "0123456789abcdef";
    std::string shown;
    // Taken as unsigned so that byte 0xC3 gives index 12, then 3, and shows as \xc3; a negative
    // char would index before the table.
    for (unsigned char c : line) {
        if (c == '\r')
            shown += "\\r";
        else if (c < 0x20 || c >= 0x7F)
            shown += std::string("\\x") + hex[c >> 4] + hex[c & 15];
        else
            shown += static_cast<char>(c);
    }
    return shown;
}

} // namespace

std::vector<std::string> RunCase::Names() const {
    std::vector<std::string> names;
    for (const std::string& event : window.events())
        if (event.starts_with("name "))
            names.push_back(event.substr(5));
    return names;
}

std::string RunCase::Expand(std::string text) const {
    const std::vector<std::string> names = Names();
    ReplaceAll(text, "{L}", left.root());
    ReplaceAll(text, "{R}", right.root());
    ReplaceAll(text, "{G}", logs.root());
    ReplaceAll(text, "{1}", names.size() > 0 ? names[0] : "<none>");
    ReplaceAll(text, "{2}", names.size() > 1 ? names[1] : "<none>");
    return text;
}

std::vector<std::string> RunCase::EventsAfter(const std::string& from) const {
    std::vector<std::string> all = window.events();
    auto at = from.empty() ? all.begin() : std::find(all.begin(), all.end(), from);
    // An event that never came gives a one-line list, so that a comparison fails with the reason
    // in view.
    if (at == all.end())
        return {"<no event " + from + ">"};
    return {from.empty() ? at : at + 1, all.end()};
}

std::string Line(const std::string& text) {
    return text + "\r\n";
}

std::vector<std::string> WholeLines(const std::string& bytes, const std::string& what) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = bytes.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos)
            << what << ": a line holds a lone CR or LF: " << Visible(line);
        lines.push_back(line);
    }
    // For "a\r\nb" the loop stops with start at 3 of 4 bytes and "b" is reported; empty input
    // passes with no lines.
    EXPECT_EQ(start, bytes.size())
        << what << ": ends in a partial line: " << Visible(bytes.substr(start));
    return lines;
}

std::string LineDifference(const std::string& expected, const std::string& actual,
                           LineOrder order) {
    if (expected == actual)
        return "";
    std::vector<std::string> want = Split(expected), got = Split(actual);
    std::string diff;
    // The comparison of the sorted lists still counts repeated lines, and binary_search below
    // relies on the sorting.
    if (order == LineOrder::Any) {
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        if (want == got)
            return "";
        for (const auto& line : want)
            if (!std::binary_search(got.begin(), got.end(), line))
                diff += "- " + Visible(line) + "\n";
        for (const auto& line : got)
            if (!std::binary_search(want.begin(), want.end(), line))
                diff += "+ " + Visible(line) + "\n";
        return "lines differ (- expected, + actual, in any order):\n" + diff;
    }
    // Lines are paired by index without realigning, so one extra line near the top can make all
    // later pairs differ.
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        if (i < want.size() && i < got.size() && want[i] == got[i]) {
            diff += "  " + Visible(want[i]) + "\n";
            continue;
        }
        if (i < want.size())
            diff += "- " + Visible(want[i]) + "\n";
        if (i < got.size())
            diff += "+ " + Visible(got[i]) + "\n";
    }
    return "lines differ (- expected, + actual):\n" + diff;
}

void ExpectSameLines(const std::string& actual, const std::string& expected,
                     const std::string& what) {
    WholeLines(actual, what);
    WholeLines(expected, what + " (expected)");
    const std::string diff = LineDifference(expected, actual, LineOrder::Any);
    if (!diff.empty())
        ADD_FAILURE() << what << ": " << diff;
}

void ExpectLogs(const RunCase& c, const std::optional<std::string>& resultLog,
                const std::optional<std::string>& errorLog) {
    for (const auto& [log, expected] :
         {std::pair{"talvo.log", resultLog}, std::pair{"talvo.err", errorLog}}) {
        struct stat st {};
        bool regular = stat(c.logs.path(log).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        // Only a regular file is read: a FIFO would wait for a writer. A file that another
        // program holds locked cannot be read.
        std::string bytes = regular ? c.logs.read(log) : std::string();
        // A log that stat found may still read as "<missing>"; it then counts as not regular.
        regular = regular && bytes != "<missing>";
        bytes = AsWritten(bytes);
        if (expected && *expected == "<missing>")
            EXPECT_FALSE(regular) << log << " should be gone";
        else if (expected)
            ExpectSameLines(bytes, c.Expand(*expected), log);
        else if (regular)
            WholeLines(bytes, log);
    }
}
