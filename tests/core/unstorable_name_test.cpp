// Names that FAT, exFAT or NTFS cannot hold, each for its reason, and the names beside them that
// they can.

#include "core/UnstorableName.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Passes names as raw bytes to WhyUnstorable and compares the single reason it returns, with
// Unstorable::No for a name that can be stored. Many refused names have a close neighbour that
// passes, which pins down where each rule ends. A last test checks Utf16Units directly, the unit
// in which the length limit of the table is expressed.
struct NameCase {
    const char* name;
    std::string bytes;
    Unstorable why;
};

// A name of n characters, each taking the UTF-8 of one.
std::string Repeated(const std::string& one, size_t n) {
    // n counts characters and not bytes: 255 of a two-byte character make 510 bytes, but only 255
    // UTF-16 units.
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text += one;
    return text;
}

// Has to be defined before nameCases, whose rows are built from it during initialization.
const std::string Smile = "\xf0\x9f\x98\x80"; // U+1F600, two UTF-16 units

// A reserved name is matched without regard to case on the part before the first dot, with blanks
// at its end ignored, so "nul .txt" is refused and "x.con" is not. COM0 and COM10 lie just outside
// the reserved numbers. The longest name is 255 units: 127 smiles and one letter make 2 * 127 + 1
// = 255, while 128 smiles make 256.
const NameCase nameCases[] = {
    {"Plain", "report.odt", Unstorable::No},
    {"Utf8", "caf\xc3\xa9", Unstorable::No},
    {"Colon", "a:b", Unstorable::ReservedCharacter},
    {"QuestionMark", "why?", Unstorable::ReservedCharacter},
    {"Star", "a*", Unstorable::ReservedCharacter},
    {"Quote", "say \"hi\"", Unstorable::ReservedCharacter},
    {"Bar", "a|b", Unstorable::ReservedCharacter},
    {"Less", "a<b", Unstorable::ReservedCharacter},
    {"Greater", "a>b", Unstorable::ReservedCharacter},
    {"Backslash", "a\\b", Unstorable::ReservedCharacter},
    {"Tab", "a\tb", Unstorable::ControlCharacter},
    {"Newline", "a\nb", Unstorable::ControlCharacter},
    {"Unit31", "a\x1f", Unstorable::ControlCharacter},
    {"DeleteIsStorable", "a\x7f", Unstorable::No},
    {"TrailingDot", "notes.", Unstorable::TrailingDotOrBlank},
    {"TrailingBlank", "notes ", Unstorable::TrailingDotOrBlank},
    {"LeadingDotAndBlank", " .notes", Unstorable::No},
    {"Con", "CON", Unstorable::ReservedName},
    {"ConSmall", "con", Unstorable::ReservedName},
    {"PrnWithAnExtension", "prn.txt", Unstorable::ReservedName},
    {"AuxWithTwoExtensions", "Aux.tar.gz", Unstorable::ReservedName},
    {"NulWithABlankBeforeItsExtension", "nul .txt", Unstorable::ReservedName},
    {"Com1", "COM1", Unstorable::ReservedName},
    {"Com9WithAnExtension", "com9.log", Unstorable::ReservedName},
    {"Lpt5", "Lpt5", Unstorable::ReservedName},
    {"Com0IsStorable", "COM0", Unstorable::No},
    {"Com10IsStorable", "COM10", Unstorable::No},
    {"ConsoleIsStorable", "console", Unstorable::No},
    {"ConInAnExtensionIsStorable", "x.con", Unstorable::No},
    {"ConFollowedByLettersIsStorable", "CONx.txt", Unstorable::No},
    {"TwoHundredFiftyFiveUnits", Repeated("a", 255), Unstorable::No},
    {"TwoHundredFiftySixUnits", Repeated("a", 256), Unstorable::TooLong},
    {"TwoHundredFiftyFiveAccents", Repeated("\xc3\xa9", 255), Unstorable::No},
    {"SurrogatePairsCountTwice", Repeated(Smile, 127) + "a", Unstorable::No},
    {"SurrogatePairsCountTwiceBeyond", Repeated(Smile, 128), Unstorable::TooLong},
    {"NotUtf8", "caf\xe9", Unstorable::NotUtf8},
};

class Names : public testing::TestWithParam<NameCase> {};

TEST_P(Names, AreStorableOrSayWhyNot) {
    EXPECT_EQ(WhyUnstorable(GetParam().bytes), GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(UnstorableName, Names, testing::ValuesIn(nameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnstorableName, CountsUtf16Units) {
    EXPECT_EQ(Utf16Units(""), 0u);
    EXPECT_EQ(Utf16Units("abc"), 3u);
    // Five bytes, but each of the two characters takes one unit.
    EXPECT_EQ(Utf16Units("\xc3\xa9\xe2\x82\xac"), 2u); // U+00E9, U+20AC
    EXPECT_EQ(Utf16Units(Smile + "a"), 3u);
    // Bytes that are not valid UTF-8 count as one unit each, so the result is 1 + 2.
    EXPECT_EQ(Utf16Units("a\xff\xfe"), 3u);
}

} // namespace
