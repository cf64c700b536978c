/*
 * Finds the right names that equal a left name once letter case or Unicode normal form is set
 * aside. The constructor files every right name under one key per rule, and PartnerOf makes the
 * left name's key in the same way and looks it up. RulePartner and WhyNoPartner both ask through
 * OneFree, which also turns down names the left side holds itself.
 */
#include "engine/RightNames.h"

#include "core/CaseFold.h"
#include "core/UnstorableName.h"
#include "platform/fs.h"
#include "platform/names.h"

std::string NameKey(const std::string& name, NameMatch match) {
    switch (match) {
    case NameMatch::Case:
        return FoldedCase(name);
    case NameMatch::NormalForm:
        return NfcName(name);
    case NameMatch::CaseAndNormalForm:
        break;
    }
    // NFC comes first, so that composed and decomposed spellings of a letter reach the case
    // folding as the same string.
    return FoldedCase(NfcName(name));
}

RightNames::RightNames(std::vector<std::string> names) : names_(std::move(names)) {
    for (NameMatch match : {NameMatch::Case, NameMatch::NormalForm, NameMatch::CaseAndNormalForm})
        for (size_t i = 0; i < names_.size(); ++i) {
            const auto [at, added] =
                keys_[static_cast<size_t>(match)].emplace(NameKey(names_[i], match), i);
            // The key was there already: with "A.txt" and "a.txt" both on the right, the case
            // rule's entry no longer points at either name, and a third such name leaves it at
            // Several.
            if (!added)
                at->second = Several;
        }
}

RightNames RightNames::Listed(const std::string& path) {
    DirListing listing(path);
    return Listed(listing);
}

RightNames RightNames::Listed(DirListing& listing) {
    std::vector<std::string> names;
    std::string name;
    DirListing::Kind kind;
    while (listing.NextName(name, kind))
        if (name != "." && name != "..")
            names.push_back(name);
    return RightNames(std::move(names));
}

Partner RightNames::PartnerOf(const std::string& leftName, NameMatch match) const {
    const Keys& keys = KeysOf(match);
    const auto at = keys.find(NameKey(leftName, match));
    if (at == keys.end())
        return {};
    if (at->second == Several)
        return {Partner::Found::Several, {}};
    return {Partner::Found::One, names_[at->second]};
}

namespace {

// The one right name that is the same as leftName under the rule and not taken on the left.
std::optional<std::string> OneFree(const RightNames& right, const std::string& leftName,
                                   NameMatch match, const TakenOnTheLeft& taken) {
    Partner partner = right.PartnerOf(leftName, match);
    // An empty taken, as the shorter WhyNoPartner passes, rules no name out.
    if (partner.found != Partner::Found::One || (taken && taken(partner.name)))
        return std::nullopt;
    return std::move(partner.name);
}

} // namespace

NoPartner WhyNoPartner(const RightNames& right, const std::string& leftName) {
    return WhyNoPartner(right, leftName, nullptr);
}

std::optional<std::string> RulePartner(const RightNames& right, const std::string& leftName,
                                       const CompareRules& rules, const TakenOnTheLeft& taken) {
    // With both rules on, only the combined key counts: if it fits several names there is no
    // fallback to a narrower rule.
    if (rules.ignoreCase && rules.normalizeNames)
        return OneFree(right, leftName, NameMatch::CaseAndNormalForm, taken);
    if (rules.ignoreCase)
        return OneFree(right, leftName, NameMatch::Case, taken);
    if (rules.normalizeNames)
        return OneFree(right, leftName, NameMatch::NormalForm, taken);
    return std::nullopt;
}

NoPartner WhyNoPartner(const RightNames& right, const std::string& leftName,
                       const TakenOnTheLeft& taken) {
    const auto one = [&](NameMatch match) {
        return OneFree(right, leftName, match, taken).has_value();
    };
    if (one(NameMatch::Case))
        return NoPartner::OtherCase;
    // The normal form is also asked alone because the combined key can be ambiguous where it is
    // not: for a decomposed "é" with composed "é" and "É" on the right, only the first test finds
    // exactly one.
    if (one(NameMatch::NormalForm) || one(NameMatch::CaseAndNormalForm))
        return NoPartner::OtherNormalForm;
    if (WhyUnstorable(leftName) != Unstorable::No)
        return NoPartner::Unstorable;
    return NoPartner::Absent;
}
