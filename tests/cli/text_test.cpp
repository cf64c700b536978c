// What talvo-check puts on a terminal, on standard error and into its JSON from names it does not
// control: nothing that a terminal would act on, nothing wider than the room it was given.

#include "cli/Options.h"
#include "cli/Progress.h"
#include "cli/Summary.h"
#include "tests/cli/CheckProcess.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempTree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <regex>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct TextCase {
    const char* name;
    std::string given;
    size_t room;
    std::string shown;
    size_t columns;
};

const TextCase TextCases[] = {
    {"PlainNameFits", "report.odt", 20, "report.odt", 10},
    {"ControlBytesAsTheLogsWriteThem", "a\tb\x1b[2J", 20, "a\\011b\\033[2J", 13},
    {"BytesThatAreNoUtf8", "a\xff\xc3(z", 20,
     "a?"
     "?(z",
     5},
    {"C1ControlsInUtf8",
     "a\xc2\x9b"
     "1m",
     20, "a?1m", 4},
    {"Utf8Kept", "caf\xc3\xa9", 20, "caf\xc3\xa9", 4},
    {"WideCharactersCountTwice", "\xe6\x97\xa5\xe6\x9c\xac", 20, "\xe6\x97\xa5\xe6\x9c\xac", 4},
    {"LongNameCutInItsMiddle", "abcdefghijklmnopqrstuvwxyz", 11, "abcd...wxyz", 11},
    {"CutNeverSplitsACharacter", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 6,
     "\xc3\xa9\xc3\xa9...\xc3\xa9", 6},
    {"CutKeepsWideCharactersWhole", "\xe6\x97\xa5\xe6\x97\xa5\xe6\x97\xa5\xe6\x97\xa5", 6,
     "\xe6\x97\xa5...", 5},
    {"NoRoomNoName", "report.odt", 4, "", 0},
};

class ShownName : public testing::TestWithParam<TextCase> {};

TEST_P(ShownName, OnATerminal) {
    const TextCase& c = GetParam();
    const ShownText shown = TerminalText(c.given, c.room);
    EXPECT_EQ(shown.bytes, c.shown);
    EXPECT_EQ(shown.columns, c.columns);
    EXPECT_LE(shown.columns, c.room);
}

INSTANTIATE_TEST_SUITE_P(Check, ShownName, testing::ValuesIn(TextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonString, EscapesWhatJsonMustAndKeepsUtf8) {
    EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(JsonString("t\tn\n\x01\x7f"), "\"t\\u0009n\\u000a\\u0001\\u007f\"");
    EXPECT_EQ(JsonString("caf\xc3\xa9 \xf0\x9f\x98\x80"), "\"caf\xc3\xa9 \xf0\x9f\x98\x80\"");
    // C1 controls, which a terminal takes as commands, as \u escapes of the same characters.
    EXPECT_EQ(JsonString("a\xc2\x9b"
                         "1m\xc2\x85\xc2\xa0"),
              "\"a\\u009b1m\\u0085\xc2\xa0\"");
    // An overlong slash, a surrogate and a lone continuation byte: one U+FFFD per byte.
    EXPECT_EQ(JsonString("\xc0\xaf|\xed\xa0\x80|\x80"),
              "\"\xef\xbf\xbd\xef\xbf\xbd|\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd|\xef\xbf\xbd\"");
}

// --from-disk names the first file read from memory on standard error: escaped, as every name
// talvo-check writes there.
TEST(FromDiskNote, NamesTheFileEscaped) {
    TempTree left, right;
    const std::string name = "held\x1b[2J\xc2\x9b\n";
    left.file(name, "x");
    right.file(name, "x");
    sync(); // nothing left to write out
    const int fd = open(left.path(name).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    void* map = mmap(nullptr, 1, PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(map, MAP_FAILED);
    volatile char first = *static_cast<const char*>(map); // its page in memory, and kept there
    (void)first;
    const CheckResult result =
        RunTalvoCheck({.args = {"-q", "--from-disk", "-j", "1", left.root(), right.root()}});
    munmap(map, 1);
    close(fd);
    ASSERT_EQ(result.problem, "");
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(
        result.err.ends_with("(the first: " + left.root() + "/held\\033[2J\\302\\233\\012)\n"))
        << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
}

TEST(SizeText, AsPeopleReadIt) {
    EXPECT_EQ(SizeText(0), "0 B");
    EXPECT_EQ(SizeText(999), "999 B");
    EXPECT_EQ(SizeText(1000), "1.0 kB");
    EXPECT_EQ(SizeText(56'700'000), "56.7 MB");
    EXPECT_EQ(SizeText(999'960'000), "1.0 GB");
    EXPECT_EQ(SizeText(2LL << 30), "2.1 GB");
}

// Every option that --help lists has an entry of its own in the man page: a tag that names it.
TEST(ManPage, DescribesEveryOptionOfTheHelp) {
    const std::string page = ReadWholeFile(TALVO_MAN_PAGE);
    std::string tags; // the line after each .TP
    for (size_t at = page.find(".TP\n"); at != std::string::npos; at = page.find(".TP\n", at + 1))
        tags += page.substr(at + 4, page.find('\n', at + 4) - at - 4) + "\n";
    const std::string help = HelpText();
    static const std::regex option("\n +(-[a-z], )?--([a-z-]+)");
    int options = 0;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it, ++options) {
        std::string escaped; // as the page writes it: every "-" as "\-"
        for (char c : "--" + (*it)[2].str())
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(tags.find(escaped), std::string::npos) << (*it)[2] << " in\n" << tags;
    }
    EXPECT_GT(options, 0) << help;
}

// --help names what each system has to stop a run and where its documentation is, and nothing
// of the other system's: no SIGTERM or man page on Windows, no Ctrl-Break or guide on Linux.
struct HelpCase {
    const char* name;
    System system;
    std::vector<std::string> says;
    std::vector<std::string> never;
};
const HelpCase HelpCases[] = {
    {"Linux",
     System::Linux,
     {"Ctrl-C, SIGTERM or SIGHUP stops the run", "143 after SIGTERM", "129 after SIGHUP",
      "141 when standard output was closed", "Full documentation: man talvo-check\n"},
     {"Ctrl-Break", "console window", "Guide"}},
    {"Windows",
     System::Windows,
     {"Ctrl-C or Ctrl-Break stops the run", "Closing the console window stops the run",
      "130 after Ctrl-C or Ctrl-Break", "129 when the console\nwindow was closed",
      "143 when Windows logged off or shut down",
      "Full documentation: TALVO Guide.txt, beside talvo-check.exe\n"},
     {"SIGTERM", "SIGHUP", "nohup", "man talvo-check"}},
};
class Help : public testing::TestWithParam<HelpCase> {};
TEST_P(Help, NamesWhatTheSystemHas) {
    const std::string help = HelpText(GetParam().system);
    for (const std::string& text : GetParam().says)
        EXPECT_NE(help.find(text), std::string::npos) << text << " in\n" << help;
    for (const std::string& text : GetParam().never)
        EXPECT_EQ(help.find(text), std::string::npos) << text << " in\n" << help;
    EXPECT_EQ(help.find("\n\n\n"), std::string::npos) << help;
}
INSTANTIATE_TEST_SUITE_P(Systems, Help, testing::ValuesIn(HelpCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HelpOfThisSystem, IsLinuxs) {
    EXPECT_EQ(HelpText(), HelpText(System::Linux));
}

} // namespace
