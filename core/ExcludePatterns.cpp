/*
 * Sorts each exclusion pattern, as it is added, into the cheapest form that can match it, then
 * tests entries against those forms. Add strips the slashes that only carry meaning, chooses
 * between the name and the path set, and files the rest as a literal, suffix, prefix or general
 * glob. Excludes makes a key under the same NameRules and asks the name set before the path set.
 * AddFromText feeds Add from a file's text and puts the source and line in front of its errors.
 */
#include "core/ExcludePatterns.h"

#include "core/RuleError.h"

#include <algorithm>

namespace {

// False for an empty list, so the stripping loops in Add end even when a pattern is nothing but
// slashes.
bool StartsWith(const std::vector<GlobToken>& tokens, char32_t c) {
    return !tokens.empty() && tokens.front().IsChar(c);
}

bool EndsWith(const std::vector<GlobToken>& tokens, char32_t c) {
    return !tokens.empty() && tokens.back().IsChar(c);
}

bool AllChars(const std::vector<GlobToken>& tokens, size_t from, size_t to) {
    return std::all_of(tokens.begin() + static_cast<std::ptrdiff_t>(from),
                       tokens.begin() + static_cast<std::ptrdiff_t>(to),
                       [](const GlobToken& t) { return t.kind == GlobToken::Char; });
}

bool Applies(bool foldersOnly, EntryType type) {
    return !foldersOnly || type == EntryType::Directory;
}

} // namespace

void ExcludePatterns::Literals::Add(std::string text, bool foldersOnly) {
    if (text.size() >= lengths.size())
        lengths.resize(text.size() + 1);
    // Marked before the text is moved into the map, since its size is needed here. A 9-character
    // text sets lengths[9], and Match then skips hashing for keys of any length not marked.
    lengths[text.size()] = true;
    const auto [at, added] = texts.emplace(std::move(text), foldersOnly);
    // The same text added twice keeps the wider meaning: "build/" and "build" together match files
    // as well as folders, in either order.
    if (!added)
        at->second = at->second && foldersOnly;
}

bool ExcludePatterns::Literals::Match(std::string_view key, EntryType type) const {
    if (key.size() >= lengths.size() || !lengths[key.size()])
        return false;
    const auto at = texts.find(key);
    return at != texts.end() && (!at->second || type == EntryType::Directory);
}

bool ExcludePatterns::Kinds::Match(std::string_view key, EntryType type) const {
    // Any hit decides, so the order of the four kinds affects only the cost: one lookup first, the
    // globs last.
    if (literals.Match(key, type))
        return true;
    for (const Affix& a : suffixes)
        if (Applies(a.foldersOnly, type) && key.ends_with(a.text))
            return true;
    for (const Affix& a : prefixes)
        if (Applies(a.foldersOnly, type) && key.starts_with(a.text))
            return true;
    for (const General& g : general)
        if (Applies(g.foldersOnly, type) && g.glob.Matches(key))
            return true;
    return false;
}

void ExcludePatterns::Add(std::string_view pattern) {
    GlobPattern glob = ReadGlob(pattern, rules_);
    std::vector<GlobToken>& tokens = glob.tokens;
    bool path = false; // matched against the path from the top
    // Only the dot is removed here; the loop below takes the slash, so "./build" ends up as
    // "build" matched from the top.
    if (tokens.size() > 1 && tokens[0].IsChar('.') && tokens[1].IsChar('/')) {
        tokens.erase(tokens.begin());
        path = true;
    }
    while (StartsWith(tokens, '/')) {
        tokens.erase(tokens.begin());
        path = true;
    }
    // Has to be read before the trailing slashes are dropped. They go before the search for an
    // inner "/", so "node_modules/" remains a name pattern.
    const bool foldersOnly = EndsWith(tokens, '/');
    while (EndsWith(tokens, '/'))
        tokens.pop_back();
    if (tokens.empty())
        throw RuleError("exclusion pattern '" + std::string(pattern) + "' names no entry");
    path = path || std::any_of(tokens.begin(), tokens.end(),
                               [](const GlobToken& t) { return t.IsChar('/'); });
    if (!path) // a name holds no "/": "**" in a name pattern is a "*"
        for (GlobToken& t : tokens)
            if (t.kind == GlobToken::GlobStar)
                t.kind = GlobToken::Star;
    MarkAnyFolders(glob);

    Kinds& kinds = path ? paths_ : names_;
    const size_t n = tokens.size();
    const bool starFirst = tokens[0].kind == GlobToken::Star;
    const bool starLast = tokens[n - 1].kind == GlobToken::Star;
    if (AllChars(tokens, 0, n))
        kinds.literals.Add(TokensText(tokens, 0, n), foldersOnly);
    else if (!path && n > 1 && starFirst && AllChars(tokens, 1, n))
        kinds.suffixes.push_back({TokensText(tokens, 1, n), foldersOnly});
    else if (!path && n > 1 && starLast && AllChars(tokens, 0, n - 1))
        kinds.prefixes.push_back({TokensText(tokens, 0, n - 1), foldersOnly});
    else
        kinds.general.push_back({GlobMatcher(std::move(glob)), foldersOnly});
    ++patterns_;
}

std::vector<PatternLine> PatternLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<PatternLine> lines;
    size_t number = 0;
    while (!text.empty()) {
        // Without a further line feed, find returns npos and the minimum takes the rest of the
        // text as the last line.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Comments and blank lines count too, so the number in an error is the line's place in the
        // file.
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const bool blank = line.find_first_not_of(" \t") == std::string_view::npos;
        // Only a "#" in the first column starts a comment; after a space it is part of a pattern.
        if (!blank && !line.starts_with('#'))
            lines.push_back({number, std::string(line)});
    }
    return lines;
}

void ExcludePatterns::AddFromText(std::string_view text, std::string_view source) {
    // Patterns ahead of a bad line have already been added when the error is thrown, and they
    // stay.
    for (const PatternLine& line : PatternLines(text)) {
        try {
            Add(line.pattern);
        } catch (const RuleError& e) {
            throw RuleError(std::string(source) + ":" + std::to_string(line.number) + ": " +
                            e.what());
        }
    }
}

bool ExcludePatterns::Excludes(std::string_view relPath, std::string_view name,
                               EntryType type) const {
    // Where the rules fold names, the keys are made here: kept per thread, so that a walk does
    // not allocate for each entry (the walk and the readers ahead of it may ask at once).
    thread_local std::string scratch;
    // Both calls share scratch, so the name's key must be finished with before the path's key is
    // made. An empty set skips making its key.
    if (!names_.Empty() && names_.Match(MatchKey(name, rules_, scratch), type))
        return true;
    return !paths_.Empty() && paths_.Match(MatchKey(relPath, rules_, scratch), type);
}
