// What exclusion patterns cost per entry: every entry of a real tree asked of no pattern, of 20
// patterns as people write them, and of 20 that all need the automaton. The walk's own cost per
// entry (talvo-bench) is what these are to be set against.
//
//   talvo-exclude-bench FOLDER [ROUNDS]

#include "core/ExcludePatterns.h"
#include "platform/fs.h"
#include "platform/names.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string path; // from the top, "/" between levels
    std::string name;
    EntryType type;
};

void Collect(DirListing& listing, const std::string& rel, std::vector<Entry>& out) {
    DirEntry e;
    while (listing.Next(e)) {
        if (IsDotOrDotDot(e))
            continue;
        const std::string path = rel.empty() ? e.name : rel + "/" + e.name;
        out.push_back({path, e.name, IsDirectory(e) ? EntryType::Directory : EntryType::File});
        if (IsDirectory(e)) {
            DirListing inside(listing, e.name);
            Collect(inside, path, out);
        }
    }
}

// A .gitignore's worth: names, ends of names, folders, and a few that need the automaton.
const char* const Typical[] = {
    "*.tmp",   "*.o",           "*.pyc",        "*.swp",       "*~",
    "~$*",     ".#*",           "Thumbs.db",    "desktop.ini", ".DS_Store",
    ".git/",   "node_modules/", "__pycache__/", "build/",      "/dist",
    ".cache/", "*.log",         "docs/*.bak",   "**/tmp/**",   "*.[oa]",
};

// Twenty that no shortcut answers.
const char* const General[] = {
    "*a*b*",     "[a-c]*x?",    "*.[ch]pp",  "?*_test.*", "*[0-9][0-9]*",
    "**/x/**/y", "a*/b*/c*",    "*-[!a-z]*", "*.*.*",     "[[:upper:]]*.[ch]",
    "**/*.orig", "*q*z*",       "?",         "??",        "*.[jJ][pP][gG]",
    "*[~#]",     "**/lib*/*.a", "*.tar.*",   "[!.]*.bak", "*o*o*o*",
};

double NanosecondsPerEntry(const ExcludePatterns& patterns, const std::vector<Entry>& entries,
                           int rounds, size_t& excluded) {
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        size_t n = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const Entry& e : entries)
            n += !patterns.Empty() && patterns.Excludes(e.path, e.name, e.type);
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
        best = std::min(best, ns / static_cast<double>(entries.size()));
        excluded = n;
    }
    return best;
}

template <size_t N>
ExcludePatterns Patterns(const char* const (&list)[N], NameRules rules = SystemNameRules) {
    ExcludePatterns patterns(rules);
    for (const char* p : list)
        patterns.Add(p);
    return patterns;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: talvo-exclude-bench FOLDER [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    DirListing top(argv[1]);
    std::vector<Entry> entries;
    Collect(top, "", entries);
    if (entries.empty()) {
        std::fprintf(stderr, "talvo-exclude-bench: %s lists no entry\n", argv[1]);
        return 1;
    }
    std::printf("entries %zu, best of %d rounds\n", entries.size(), rounds);
    // Windows' rules fold every name before it is matched: what that costs shows here too.
    const struct {
        const char* what;
        ExcludePatterns patterns;
    } rows[] = {{"no pattern", ExcludePatterns(SystemNameRules)},
                {"20 typical", Patterns(Typical)},
                {"20 general", Patterns(General)},
                {"20 typical, Windows' rules", Patterns(Typical, WindowsNameRules)},
                {"20 general, Windows' rules", Patterns(General, WindowsNameRules)}};
    for (const auto& row : rows) {
        size_t excluded = 0;
        const double ns = NanosecondsPerEntry(row.patterns, entries, rounds, excluded);
        std::printf("%-27s %7.1f ns per entry, %zu excluded\n", row.what, ns, excluded);
    }
    return 0;
}
