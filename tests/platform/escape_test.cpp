// What a terminal or a message box is given of a name: the logs' escapes, and besides every C1
// control and every byte that is not UTF-8, so that nothing a name holds can act on the screen.

#include "platform/escape.h"
#include "platform/path.h"

#include <gtest/gtest.h>

namespace {

// Where the backslash is the separator (Windows), the logs write it and DEL as they are.
const bool BackslashSeparates = PathSeparator == '\\';
const std::string Backslash = BackslashSeparates ? "\\" : "\\134";
const std::string Del = BackslashSeparates ? "\x7f" : "\\177";

TEST(ScreenText, EscapesWhatATerminalWouldActOn) {
    const std::pair<std::string, std::string> rows[] = {
        {"report.odt", "report.odt"},
        {"a\x1b[31mred\x1b]0;title\x07", "a\\033[31mred\\033]0;title\\007"},
        {"line\nbreak\rtab\t", "line\\012break\\015tab\\011"},
        {"del\x7f", "del" + Del},
        {"back\\slash", "back" + Backslash + "slash"},
        // C1 controls: U+009B (CSI) and U+0085 (NEL) in UTF-8, each byte escaped.
        {"a\xc2\x9b"
         "1m\xc2\x85",
         "a\\302\\2331m\\302\\205"},
        // The same alone, as one byte that is no UTF-8.
        {"a\x9b"
         "1m",
         "a\\2331m"},
        // No UTF-8: a byte that never is, a sequence cut short, an overlong "/", a surrogate.
        {"\xff\xfe", "\\377\\376"},
        {"\xe6\x97z", "\\346\\227z"},
        {"\xc0\xaf", "\\300\\257"},
        {"\xed\xa0\x80", "\\355\\240\\200"},
        // UTF-8 stays, from U+00A0 just past the C1 controls to the emoji.
        {"\xc2\xa0"
         "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80",
         "\xc2\xa0"
         "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80"},
        // Markup is text: a message box shows it as plain text.
        {"<b>bold</b> &amp;", "<b>bold</b> &amp;"},
    };
    for (const auto& [given, shown] : rows)
        EXPECT_EQ(ScreenText(given), shown) << given;
}

// A log line, whose names LogText has escaped already, keeps those escapes as they are and gets
// the rest: the line a terminal shows reads back to the same name as the log's.
TEST(ScreenLine, AddsToALogLineWhatATerminalNeeds) {
    const std::string name = "a\tb\\c\xc2\x9b\xff";
    const std::string logLine = "I/O Error reading " + LogText(name);
    EXPECT_EQ(logLine, "I/O Error reading a\\011b" + Backslash + "c\xc2\x9b\xff");
    EXPECT_EQ(ScreenLine(logLine), "I/O Error reading a\\011b" + Backslash + "c\\302\\233\\377");
    EXPECT_EQ(ScreenLine(logLine), "I/O Error reading " + ScreenText(name));
}

} // namespace
