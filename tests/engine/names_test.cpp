// Names are bytes from the listing to the logs. A control byte is written as a backslash and
// three octal digits, so that no name can split or forge a line, and so is the backslash itself,
// so that each written name reads back to one name; every other byte as it is.
// Lookups match the exact name: "*" and "?" are plain characters. Each system has the rows of
// the names its folders can hold (Windows' hold no control characters, no backslash, no "*" or
// "?", and only names that UTF-16 can say).

#include "platform/path.h"
#include "tests/support/RunCase.h"
#include "tests/support/System.h"

namespace {

struct NameCase {
    const char* name;
    std::string bytes;   // the entry's name
    std::string written; // how the logs write it
};

const NameCase nameCases[] = {
    {"Newline", "a\nb", "a\\012b"},
    {"Tab", "a\tb", "a\\011b"},
    {"CarriageReturn", "a\rb", "a\\015b"},
    {"Escape", "\x1b[31mred", "\\033[31mred"},
    {"Delete", "a\x7f", PathSeparator == '\\' ? "a\x7f" : "a\\177"},
    {"NotUtf8", "\xff\xfe\x80", "\xff\xfe\x80"},
    {"Latin1", "caf\xe9", "caf\xe9"},
    {"Utf8", "caf\xc3\xa9", "caf\xc3\xa9"},
    {"OutsideTheBasicPlane", "\xf0\x9f\x98\x80 smile", "\xf0\x9f\x98\x80 smile"},
    {"Star", "a*", "a*"},
    {"QuestionMark", "a?", "a?"},
    {"LeadingDash", "-rf", "-rf"},
    {"BackslashAndDigits", "a\\011b", "a\\134011b"},
    {"Backslash", "a\\b", "a\\134b"},
    {"Blanks", " a b ", " a b "},
};

std::vector<NameCase> NamesTheSystemTakes() {
    std::vector<NameCase> taken;
    for (const NameCase& nc : nameCases)
        if (SystemTakesName(nc.bytes))
            taken.push_back(nc);
    return taken;
}

class Names : public testing::TestWithParam<NameCase> {};

// The logs are read as written, with the system's separator: where that is "\\", the backslash
// of an escape must not read as "/".
const std::string Sep(1, PathSeparator);

// A left file without partner, beside right files that "a*" and "a?" would match as patterns:
// one line, the name shown as it is.
TEST_P(Names, OneLineForAFileWithoutPartner) {
    const NameCase& nc = GetParam();
    RunCase c;
    c.left.file(nc.bytes, "12");
    c.right.file("ab", "12");
    c.right.file("abc", "12");
    c.Run();
    EXPECT_EQ(c.logs.read("talvo.log"), "!    ." + Sep + nc.written + "\r\n");
    EXPECT_EQ(c.EventsAfter("name " + nc.bytes).front(), "counters");
    EXPECT_EQ(NonZeroCounters(), "FilesDone=1 BytesDone=2 DirsDone=1 FilesNotFound=1");
}

// A pair inside a directory of the same name that cannot be opened: its partner is found by the
// exact name, and both error lines and the result line write the name the same way.
TEST_P(Names, ErrorLinesOfAPairThatCannotBeOpened) {
    const NameCase& nc = GetParam();
    RunCase c;
    for (TempTree* t : {&c.left, &c.right}) {
        t->dir(nc.bytes);
        t->fifo(nc.bytes + "/" + nc.bytes);
    }
    c.Run();
    const std::string rel = nc.written + Sep + nc.written;
    EXPECT_EQ(c.logs.read("talvo.err"), "I/O Error reading " + c.left.walkPath("") + rel + "\r\n" +
                                            "I/O Error reading " + c.right.walkPath("") + rel +
                                            "\r\n");
    EXPECT_EQ(c.logs.read("talvo.log"), "IOerr." + Sep + rel + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Names, Names, testing::ValuesIn(NamesTheSystemTakes()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
