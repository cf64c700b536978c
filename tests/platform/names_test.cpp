// Names as this system takes them: NFC as Unicode defines it (ICU's here, Windows' there, alike
// on both), names that are not UTF-8 left as they are, and the system's case rule as its own
// lookups show it.

#include "platform/fs.h"
#include "platform/names.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct NfcCase {
    const char* name;
    std::string text;
    std::string nfc;
};

const NfcCase nfcCases[] = {
    {"Ascii", "Readme.txt", "Readme.txt"},
    {"DecomposedAcute", "cafe\xcc\x81", "caf\xc3\xa9"}, // e + U+0301 -> é
    {"ComposedStaysComposed", "caf\xc3\xa9", "caf\xc3\xa9"},
    {"MarksInEitherOrder", "a\xcc\x87\xcc\xa3", "\xe1\xba\xa1\xcc\x87"}, // a + dot above + below
    {"MarksInCanonicalOrder", "a\xcc\xa3\xcc\x87", "\xe1\xba\xa1\xcc\x87"},
    {"HangulJamo", "\xe1\x84\x80\xe1\x85\xa1", "\xea\xb0\x80"}, // U+1100 U+1161 -> 가
    {"AngstromSignIsTheLetter", "\xe2\x84\xab", "\xc3\x85"},    // U+212B -> U+00C5
    {"CompositionExclusionStaysApart", "\xe0\xa5\x98", "\xe0\xa4\x95\xe0\xa4\xbc"}, // U+0958
    {"OutsideTheBasicPlane", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
    {"NotUtf8StaysAsItIs", "cafe\xcc", "cafe\xcc"},
    {"Latin1StaysAsItIs", "caf\xe9", "caf\xe9"},
    {"Empty", "", ""},
};

class Nfc : public testing::TestWithParam<NfcCase> {};

TEST_P(Nfc, ComposesAsUnicodeSays) {
    EXPECT_EQ(NfcName(GetParam().text), GetParam().nfc);
}

INSTANTIATE_TEST_SUITE_P(Names, Nfc, testing::ValuesIn(nfcCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The case rule the patterns and the pairing take is the one this system's lookups follow.
TEST(Names, TheCaseRuleIsTheLookupsOwn) {
    TempTree tree;
    tree.file("Readme.txt", "x");
    DirEntry entry;
    const bool found =
        Directory(tree.root()).LookUp("README.TXT", entry).outcome == LookupOutcome::Found;
    EXPECT_EQ(found, SystemNameRules.letterCase == LetterCase::Ignored);
}

// And "\" separates exactly where the system takes it as a separator: a name with "\" in it is
// one entry on POSIX, a path of two levels on Windows.
TEST(Names, TheBackslashRuleIsTheSystemsOwn) {
    TempTree tree;
    tree.dir("a");
    tree.file("a/b", "x");
    DirEntry entry;
    const bool found = Directory(tree.root()).LookUp("a\\b", entry).outcome == LookupOutcome::Found;
    EXPECT_EQ(found, SystemNameRules.backslash == Backslash::Separator);
}

} // namespace
