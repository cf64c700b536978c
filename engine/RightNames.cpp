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
    return FoldedCase(NfcName(name));
}

RightNames::RightNames(std::vector<std::string> names) : names_(std::move(names)) {
    for (NameMatch match : {NameMatch::Case, NameMatch::NormalForm, NameMatch::CaseAndNormalForm})
        for (size_t i = 0; i < names_.size(); ++i) {
            const auto [at, added] =
                keys_[static_cast<size_t>(match)].emplace(NameKey(names_[i], match), i);
            if (!added)
                at->second = Several;
        }
}

RightNames RightNames::Listed(const std::string& path) {
    std::vector<std::string> names;
    DirListing listing(path);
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

NoPartner WhyNoPartner(const RightNames& right, const std::string& leftName) {
    const auto one = [&](NameMatch match) {
        return right.PartnerOf(leftName, match).found == Partner::Found::One;
    };
    if (one(NameMatch::Case))
        return NoPartner::OtherCase;
    if (one(NameMatch::NormalForm) || one(NameMatch::CaseAndNormalForm))
        return NoPartner::OtherNormalForm;
    if (WhyUnstorable(leftName) != Unstorable::No)
        return NoPartner::Unstorable;
    return NoPartner::Absent;
}
