#pragma once

// The entries a run leaves out (--exclude PATTERN, --exclude-from FILE): patterns read once,
// then asked of every entry. An excluded entry is neither compared nor walked nor counted.
//
// A pattern without "/" matches an entry's name at any depth ("*.tmp", "Thumbs.db"). A pattern
// with "/" matches the entry's path from the top ("docs/*.bak", "**/cache"); a "/" or "./" at
// its start says so and is dropped ("/build" is only the top's build). A "/" at its end matches
// folders only ("node_modules/"). The wildcards are Glob's (core/Glob.h); "*" also matches a
// leading dot. Letter case and "\" go by the NameRules given.
//
// Most patterns people write are names, or a name's start or end: those are looked up in a hash
// set or compared as bytes, and only the rest go through the automaton, after a check of their
// literal start and end.

#include "core/Glob.h"
#include "core/NameRules.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class EntryType { File, Directory };

// The patterns of an --exclude-from file's text, each with its line number: one a line, LF or
// CR LF; a line that starts with "#" is a comment, a blank line is passed over, a leading UTF-8
// byte order mark is dropped; every other line is a pattern exactly as it stands.
struct PatternLine {
    size_t number;
    std::string pattern;
};
std::vector<PatternLine> PatternLines(std::string_view text);

class ExcludePatterns {
public:
    explicit ExcludePatterns(NameRules rules) : rules_(rules) {}

    // Adds one pattern. Throws RuleError naming the pattern when it cannot be read (a "[" never
    // closed) or names nothing ("", "/").
    void Add(std::string_view pattern);
    // Adds the patterns of an --exclude-from file's text (PatternLines). A pattern that cannot be
    // read throws RuleError, which names source, the line and the pattern.
    void AddFromText(std::string_view text, std::string_view source);

    // True when no pattern was added: nothing is excluded, and nothing need be asked.
    bool Empty() const { return patterns_ == 0; }
    // True when some pattern matches a path from the top, not only a name: Excludes needs the
    // path then.
    bool NeedsPaths() const { return !paths_.Empty(); }
    size_t Count() const { return patterns_; }

    // Whether a pattern excludes the entry at relPath from the top ("docs/a.txt": components
    // separated by "/", or by "\" where it separates, without a leading "./"), whose name is
    // relPath's last component.
    bool Excludes(std::string_view relPath, std::string_view name, EntryType type) const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Patterns without a wildcard: each text, and whether it applies to folders only. Only a
    // key of a length some text has is looked up.
    struct Literals {
        std::unordered_map<std::string, bool, Hash, std::equal_to<>> texts;
        std::vector<bool> lengths;
        void Add(std::string text, bool foldersOnly);
        bool Match(std::string_view key, EntryType type) const;
        bool Empty() const { return texts.empty(); }
    };
    struct Affix {
        std::string text;
        bool foldersOnly;
    };
    struct General {
        GlobMatcher glob;
        bool foldersOnly;
    };
    struct Kinds {
        Literals literals;
        std::vector<Affix> prefixes, suffixes; // names only: "~$*", "*.tmp"
        std::vector<General> general;
        bool Empty() const {
            return literals.Empty() && prefixes.empty() && suffixes.empty() && general.empty();
        }
        bool Match(std::string_view key, EntryType type) const;
    };

    NameRules rules_;
    Kinds names_; // matched against the name
    Kinds paths_; // matched against the path from the top
    size_t patterns_ = 0;
};
