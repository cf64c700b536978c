// Simple case folding of names: what pairs, what stays apart (as simple folding leaves it), and
// names that are not UTF-8, which stay as they are.

#include "core/CaseFold.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct FoldCase {
    const char* name;
    std::string text;
    std::string folded;
};

const FoldCase foldCases[] = {
    {"Ascii", "README.Txt", "readme.txt"},
    {"AsciiBeyondLetters", "A-Z_@[`{", "a-z_@[`{"},
    {"Latin1", "\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9"}, // ÉTÉ -> été
    {"SharpSStaysOneLetter",
     "Stra\xc3\x9f"
     "e",
     "stra\xc3\x9f"
     "e"},                                                                    // Straße
    {"CapitalSharpSFoldsToSharpS", "\xe1\xba\x9e", "\xc3\x9f"},               // ẞ -> ß
    {"CapitalSigma", "\xce\xa3\xce\x91\xce\xa3", "\xcf\x83\xce\xb1\xcf\x83"}, // ΣΑΣ -> σασ
    {"FinalSigmaFoldsToSigma", "\xcf\x83\xce\xb1\xcf\x82", "\xcf\x83\xce\xb1\xcf\x83"}, // σας
    {"DottedCapitalIStaysAsItIs", "\xc4\xb0", "\xc4\xb0"},                // İ: full folding only
    {"KelvinSignFoldsToAsciiK", "\xe2\x84\xaa", "k"},                     // K (U+212A)
    {"Cyrillic", "\xd0\x9f\xd1\x80\xd0\xb8", "\xd0\xbf\xd1\x80\xd0\xb8"}, // При -> при
    {"OutsideTheBasicPlane", "\xf0\x90\x90\x80", "\xf0\x90\x90\xa8"},     // U+10400 -> U+10428
    {"NotUtf8StaysAsItIs", "ABC\xff", "ABC\xff"},
    {"Empty", "", ""},
};

class Folds : public testing::TestWithParam<FoldCase> {};

TEST_P(Folds, AreSimpleCaseFolding) {
    EXPECT_EQ(FoldedCase(GetParam().text), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(CaseFold, Folds, testing::ValuesIn(foldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaseFold, CodePointsAtTheEdgesOfTheTable) {
    EXPECT_EQ(FoldedCodePoint(U'A'), U'a');
    EXPECT_EQ(FoldedCodePoint(U'a'), U'a');
    EXPECT_EQ(FoldedCodePoint(0xB5), 0x3BC);      // micro sign -> mu, the first beyond ASCII
    EXPECT_EQ(FoldedCodePoint(0x1E921), 0x1E943); // Adlam, the last of the table
    EXPECT_EQ(FoldedCodePoint(0x1E922), 0x1E922); // beyond it
    EXPECT_EQ(FoldedCodePoint(0x10FFFF), 0x10FFFF);
}

} // namespace
