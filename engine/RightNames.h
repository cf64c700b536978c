#pragma once

// The names of one right directory, for a left name that has no partner of exactly its name:
// which right name is the same name under a rule (letter case, Unicode normal form). The walk
// lists a right directory for it only once it meets a missing name there, and only once.

#include "core/CompareRules.h"
#include "core/Reasons.h"
#include "platform/fs.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The rule a left name and a right name are the same under.
enum class NameMatch {
    Case,              // equal in their simple case folding (FoldedCase)
    NormalForm,        // equal in Unicode NFC (NfcName)
    CaseAndNormalForm, // equal in the case folding of their NFC
};

// What a search for the partner of a left name found.
struct Partner {
    enum class Found {
        None,    // no right name is the same under the rule
        One,     // exactly one is: name
        Several, // more than one is, so none can be taken for it
    };
    Found found = Found::None;
    std::string name; // the right name, when One
    bool operator==(const Partner&) const = default;
};

class RightNames {
public:
    explicit RightNames(std::vector<std::string> names);
    // The names the directory at path lists, "." and ".." left out; none when it cannot be
    // listed (or is being listed further up on this thread: the cycle check of DirListing).
    static RightNames Listed(const std::string& path);
    // The names the listing gives, from where it stands, "." and ".." left out.
    static RightNames Listed(DirListing& listing);

    // The right name that is the same as leftName under the rule. A name that is not valid UTF-8
    // is the same only as exactly itself. The walk is to refuse a partner that the left
    // directory holds under its own name: that one pairs with its own left entry.
    Partner PartnerOf(const std::string& leftName, NameMatch match) const;

private:
    // For one rule: each key, with the index of the one name that has it, or Several.
    using Keys = std::unordered_map<std::string, size_t>;
    static constexpr size_t Several = static_cast<size_t>(-1);
    const Keys& KeysOf(NameMatch match) const { return keys_[static_cast<size_t>(match)]; }

    std::vector<std::string> names_;
    Keys keys_[3];
};

// name as RightNames compares it under the rule: its case folding, its NFC, or both.
std::string NameKey(const std::string& name, NameMatch match);

// What a left name with no partner of exactly its name has instead, as its line's reason says:
// a right name that differs only in case (OtherCase), else one in another normal form, with or
// without a difference of case (OtherNormalForm), else a name FAT, exFAT or NTFS cannot hold
// (Unstorable), else nothing (Absent).
NoPartner WhyNoPartner(const RightNames& right, const std::string& leftName);

// Says of a right name that it is the partner of the left entry of exactly its name, and so no
// partner for another left name: the walk asks the left directory.
using TakenOnTheLeft = std::function<bool(const std::string& rightName)>;
// WhyNoPartner, where a right name taken on the left counts as none.
NoPartner WhyNoPartner(const RightNames& right, const std::string& leftName,
                       const TakenOnTheLeft& taken);
// The right name the rules pair leftName with (CompareRules::ignoreCase, normalizeNames): the one
// name that is the same under them and not taken on the left; nullopt where they pair none.
std::optional<std::string> RulePartner(const RightNames& right, const std::string& leftName,
                                       const CompareRules& rules, const TakenOnTheLeft& taken);
