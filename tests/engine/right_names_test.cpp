// The partner of a left name that has no right entry of exactly its name: one right name the
// same in letter case or in Unicode normal form, none, or several (which is none to take); and
// what the line's reason makes of it.

#include "engine/RightNames.h"
#include "tests/support/NamedRows.h"
#include "tests/support/System.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The right directory of every row.
const std::vector<std::string> RightListing = {
    "Readme.TXT",
    "cafe\xcc\x81",                     // café, decomposed
    "\xce\xbf\xce\xb4\xce\xbf\xcf\x82", // οδος, with a final sigma
    "stra\xc3\x9f"
    "e", // straße
    "SAME",
    "same",
    "x\xff",       // not UTF-8
    "a:e\xcc\x81", // a:é, decomposed: no FAT holds it
    "X:Y",
    "x:y",
};

struct PartnerCase {
    const char* name;
    std::string left;
    NameMatch match;
    Partner want;
};

constexpr auto None = Partner::Found::None;
constexpr auto One = Partner::Found::One;
constexpr auto Several = Partner::Found::Several;

const PartnerCase partnerCases[] = {
    {"OtherCase", "README.txt", NameMatch::Case, {One, "Readme.TXT"}},
    {"OtherCaseIsNotAnotherForm", "README.txt", NameMatch::NormalForm, {None, ""}},
    {"FinalSigma",
     "\xce\x9f\xce\x94\xce\x9f\xce\xa3",
     NameMatch::Case,
     {One, "\xce\xbf\xce\xb4\xce\xbf\xcf\x82"}},
    {"SharpSIsNotTwoLetters", "strasse", NameMatch::Case, {None, ""}},
    {"CapitalSharpS",
     "STRA\xe1\xba\x9e"
     "E",
     NameMatch::Case,
     {One, "stra\xc3\x9f"
           "e"}},
    {"TwoThatDifferInCase", "Same", NameMatch::Case, {Several, ""}},
    {"ComposedAgainstDecomposed", "caf\xc3\xa9", NameMatch::NormalForm, {One, "cafe\xcc\x81"}},
    {"ComposedIsNotAnotherCase", "caf\xc3\xa9", NameMatch::Case, {None, ""}},
    {"CaseAndFormTogether", "CAF\xc3\x89", NameMatch::CaseAndNormalForm, {One, "cafe\xcc\x81"}},
    {"CaseAndFormApart", "CAF\xc3\x89", NameMatch::NormalForm, {None, ""}},
    {"NotUtf8PairsOnlyExactly", "X\xff", NameMatch::Case, {None, ""}},
    {"NoneAlike", "other", NameMatch::CaseAndNormalForm, {None, ""}},
};

class Partners : public testing::TestWithParam<PartnerCase> {};

TEST_P(Partners, AreTheOneRightNameAlike) {
    const RightNames right(RightListing);
    EXPECT_EQ(right.PartnerOf(GetParam().left, GetParam().match), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(RightNames, Partners, testing::ValuesIn(partnerCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WhyCase {
    const char* name;
    std::string left;
    NoPartner want;
};

const WhyCase whyCases[] = {
    {"OtherCase", "readme.txt", NoPartner::OtherCase},
    {"OtherNormalForm", "caf\xc3\xa9", NoPartner::OtherNormalForm},
    {"OtherCaseAndNormalForm", "CAF\xc3\x89", NoPartner::OtherNormalForm},
    {"OtherNormalFormBeforeUnstorable", "a:\xc3\xa9", NoPartner::OtherNormalForm},
    {"SeveralInOtherCaseAndUnstorable", "X:y", NoPartner::Unstorable},
    {"SeveralInOtherCase", "Same", NoPartner::Absent},
    {"UnstorableName", "a:b", NoPartner::Unstorable},
    {"ReservedName", "aux.c", NoPartner::Unstorable},
    {"Absent", "other", NoPartner::Absent},
};

class Why : public testing::TestWithParam<WhyCase> {};

TEST_P(Why, SaysWhatTheRightSideHasInstead) {
    EXPECT_EQ(WhyNoPartner(RightNames(RightListing), GetParam().left), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(RightNames, Why, testing::ValuesIn(whyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A real right directory, listed once: its names in whatever form the system keeps them.
TEST(RightNames, ListsARealDirectory) {
    TempTree tree;
    tree.file("Report.ODT", "1");
    tree.file("cafe\xcc\x81.txt", "2");
    tree.dir("Photos");
    const RightNames right = RightNames::Listed(tree.root());
    EXPECT_EQ(right.PartnerOf("report.odt", NameMatch::Case), (Partner{One, "Report.ODT"}));
    EXPECT_EQ(right.PartnerOf("PHOTOS", NameMatch::Case), (Partner{One, "Photos"}));
    EXPECT_EQ(right.PartnerOf("caf\xc3\xa9.txt", NameMatch::NormalForm),
              (Partner{One, "cafe\xcc\x81.txt"}));
    EXPECT_EQ(right.PartnerOf(".", NameMatch::Case), (Partner{None, ""}));
}

TEST(RightNames, ADirectoryThatCannotBeListedHasNoNames) {
    TempTree tree;
    const RightNames right = RightNames::Listed(tree.path("gone"));
    EXPECT_EQ(right.PartnerOf("a", NameMatch::Case), (Partner{None, ""}));
}

} // namespace
