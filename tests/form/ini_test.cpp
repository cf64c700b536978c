// The settings file's INI format: what each kind of line reads as, where a damaged file is
// damaged, and values that read back exactly as they were written.

#include "app/Ini.h"

#include <gtest/gtest.h>

namespace {

// The file as "[Group]" and "key=value" lines, one each, with their line numbers.
std::string Shown(const IniFile& ini) {
    std::string text;
    for (const IniGroup& group : ini.groups) {
        text += std::to_string(group.line) + " [" + group.name + "]\n";
        // The angle brackets make blanks at the ends of a value visible, so < name > and <name>
        // are different results.
        for (const IniEntry& e : group.entries)
            text += std::to_string(e.line) + " " + e.key + "=<" + e.value + ">\n";
    }
    // Lines count from 1, which leaves 0 to mean undamaged. A damaged file must come back without
    // groups: ALineOfNothingKnown has two good lines before its bad one, yet its row expects only
    // "damaged at 3".
    if (ini.damagedLine != 0)
        text += "damaged at " + std::to_string(ini.damagedLine) + ": " + ini.damage + "\n";
    return text;
}

// The text is a std::string because the row ANulByte holds a NUL, where a plain C string would
// end. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique in the table.
struct ReadRow {
    const char* name;
    std::string text;
    const char* read;
};

// Quotes come off only as a pair around the whole value: three quotes read as one, and a quote on
// one side stays. A '#' starts a comment only at the start of a line, after blanks if there are
// some. The literal in BinaryGarbage is split after \x7f because the E that follows would
// otherwise be read as another hex digit.
const ReadRow ReadRows[] = {
    {"Empty", "", ""},
    {"GroupsAndKeys", "[Rules]\nTimeTolerance=2\n[Logs]\nKeepNames=true\n",
     "1 [Rules]\n2 TimeTolerance=<2>\n3 [Logs]\n4 KeepNames=<true>\n"},
    {"CrLfAndAByteOrderMark", "\xEF\xBB\xBF[Rules]\r\nExtra=true\r\n",
     "1 [Rules]\n2 Extra=<true>\n"},
    {"NoLineEndAtTheEnd", "[Rules]\nExtra=true", "1 [Rules]\n2 Extra=<true>\n"},
    {"BlanksAroundKeysValuesAndGroups", " [ Rules ] \n\tTimeShift =  1,2 \t\n",
     "1 [Rules]\n2 TimeShift=<1,2>\n"},
    {"CommentsAndBlankLines", "# a comment\n\n[Rules]\n  ; another\n\nExtra=true\n",
     "3 [Rules]\n6 Extra=<true>\n"},
    {"QuotesKeepBlanks", "[Rules]\nExclude=\" name \"\nExclude=\"\"\nExclude=\"\"\"\n",
     "1 [Rules]\n2 Exclude=< name >\n3 Exclude=<>\n4 Exclude=<\">\n"},
    {"AQuoteOnOneSideOnly", "[Rules]\nExclude=\"a\nExclude=b\"\n",
     "1 [Rules]\n2 Exclude=<\"a>\n3 Exclude=<b\">\n"},
    {"AValueHoldingEqualsAndHashes", "[Logs]\nResultLog=/tmp/a=b #1.log\n",
     "1 [Logs]\n2 ResultLog=</tmp/a=b #1.log>\n"},
    {"AnEmptyValue", "[Rules]\nTimeShift=\n", "1 [Rules]\n2 TimeShift=<>\n"},
    {"RepeatedKeysInOrder", "[Rules]\nExclude=b\nExclude=a\n",
     "1 [Rules]\n2 Exclude=<b>\n3 Exclude=<a>\n"},
    {"ALineOfNothingKnown", "[Rules]\nExtra=true\nwhat is this\n",
     "damaged at 3: is not a setting such as Key=value\n"},
    {"AKeyBeforeAnyGroup", "Extra=true\n[Rules]\n",
     "damaged at 1: comes before any group such as [Rules]\n"},
    {"AGroupNotClosed", "[Rules\nExtra=true\n", "damaged at 1: is not a group such as [Rules]\n"},
    {"AnEmptyGroup", "[ ]\n", "damaged at 1: is not a group such as [Rules]\n"},
    {"AnEmptyKey", "[Rules]\n=2\n", "damaged at 2: is not a setting such as Key=value\n"},
    {"ANulByte", std::string("[Rules]\nExtra=tr") + '\0' + "ue\n",
     "damaged at 2: holds a NUL byte\n"},
    {"BinaryGarbage",
     "\x7f"
     "ELF\x02\x01\x01\n",
     "damaged at 1: is not a setting such as Key=value\n"},
};

class IniRead : public testing::TestWithParam<ReadRow> {};

TEST_P(IniRead, Row) {
    EXPECT_EQ(Shown(ReadIni(GetParam().text)), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Rows, IniRead, testing::ValuesIn(ReadRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The last pair is É and é in UTF-8, which differ in their second byte and must stay different.
// "Rule" against "Rules" shows that a common beginning is not enough.
TEST(IniNames, IgnoreTheCaseOfLetters) {
    EXPECT_TRUE(SameIniName("TimeTolerance", "timetolerance"));
    EXPECT_TRUE(SameIniName("RULES", "Rules"));
    EXPECT_FALSE(SameIniName("Rules", "Rule"));
    EXPECT_FALSE(SameIniName("\xc3\x89", "\xc3\xa9")); // only ASCII letters
}

// Whatever a value holds but a line break comes back exactly as it was.
TEST(IniWriter, ValuesReadBackAsTheyWere) {
    // Reading trims blanks and takes off a pair of quotes, so the writer has to protect values
    // that begin or end with either. The last value holds \xff, which is not valid UTF-8: bytes
    // must pass through unchecked.
    const std::string values[] = {"",
                                  "plain",
                                  " leading",
                                  "trailing\t",
                                  "\"",
                                  "\"quoted\"",
                                  "a\"b",
                                  "#not a comment",
                                  "; neither",
                                  "a = b",
                                  "C:\\Users\\ana\\talvo.log",
                                  "\xc3\xa9t\xc3\xa9 \xff"};
    IniWriter writer("\r\n");
    writer.Group("Rules");
    for (const std::string& value : values)
        EXPECT_TRUE(writer.Entry("Exclude", value)) << value;
    const IniFile ini = ReadIni(writer.Text());
    // The assertions stop the test here, before groups[0] and entries[i] are read from a result
    // that may be shorter.
    ASSERT_EQ(ini.damagedLine, 0) << ini.damage;
    ASSERT_EQ(ini.groups.size(), 1u);
    ASSERT_EQ(ini.groups[0].entries.size(), std::size(values));
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(ini.groups[0].entries[i].value, values[i]);
}

TEST(IniWriter, AValueNoLineCanHoldIsNotWritten) {
    IniWriter writer("\n");
    writer.Group("Logs");
    EXPECT_FALSE(writer.Entry("ResultLog", "/tmp/a\nb.log"));
    EXPECT_FALSE(writer.Entry("ResultLog", "/tmp/a\rb.log"));
    // The length 3 keeps the NUL and the b. Without it the string would be just "a", which the
    // writer would take.
    EXPECT_FALSE(writer.Entry("ResultLog", std::string("a\0b", 3)));
    EXPECT_TRUE(writer.Entry("ErrorLog", "/tmp/e.err"));
    writer.Group("Rules");
    // A refused entry leaves no trace, not even its key. Groups are parted by a blank line, and a
    // group without entries still gets its heading.
    EXPECT_EQ(writer.Text(), "[Logs]\nErrorLog=/tmp/e.err\n\n[Rules]\n");
}

} // namespace
