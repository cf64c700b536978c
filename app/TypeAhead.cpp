#include "app/TypeAhead.h"

#include "core/CaseFold.h"

namespace {

// Whether typed is character once or several times over ("a", "aaa").
bool IsOneCharacterRepeated(std::string_view typed, std::string_view character) {
    if (character.empty() || typed.size() % character.size() != 0)
        return false;
    for (size_t at = 0; at < typed.size(); at += character.size())
        if (typed.substr(at, character.size()) != character)
            return false;
    return true;
}

// The first entry from `from` on, wrapping round, whose folded name begins with prefix.
std::optional<size_t> FirstFrom(size_t from, std::string_view prefix,
                                const std::vector<std::string>& names) {
    for (size_t step = 0; step < names.size(); ++step) {
        const size_t at = (from + step) % names.size();
        if (FoldedCase(names[at]).starts_with(prefix))
            return at;
    }
    return std::nullopt;
}

} // namespace

std::optional<size_t> TypeAhead::Typed(std::string_view character, Clock::time_point when,
                                       const std::vector<std::string>& names,
                                       std::optional<size_t> current) {
    const std::string letter = FoldedCase(character);
    if (!typing_ || when - last_ > Pause)
        typed_.clear();
    typing_ = true;
    last_ = when;
    typed_ += letter;
    if (names.empty())
        return std::nullopt;
    const bool highlighted = current && *current < names.size();
    const size_t here = highlighted ? *current : 0;
    const size_t next = highlighted ? (here + 1) % names.size() : 0;
    // A new letter, or the same one again: on from the next entry, by that letter alone.
    if (IsOneCharacterRepeated(typed_, letter))
        return FirstFrom(next, letter, names);
    return FirstFrom(here, typed_, names);
}
