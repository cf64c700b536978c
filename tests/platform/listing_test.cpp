#include "platform/IOError.h"
#include "platform/fs.h"
#include "tests/support/System.h"
#include "tests/support/TempTree.h"
#include "tests/support/Unprivileged.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Every entry a listing yields, by name.
std::map<std::string, DirEntry> ListAll(const std::string& dir) {
    std::map<std::string, DirEntry> entries;
    DirListing listing(dir);
    DirEntry entry;
    while (listing.Next(entry))
        entries[entry.name] = entry;
    return entries;
}

uint64_t SizeOf(const DirEntry& e) {
    return (static_cast<uint64_t>(e.sizeHigh) << 32) | e.sizeLow;
}

constexpr time_t TargetTime = 1591014897; // 2020-06-01 12:34:57 UTC
constexpr time_t LinkTime = 951868681;    // 2000-02-29 23:58:01 UTC
constexpr uint64_t BigSize = (5ull << 30) + 3;

// A folder holding one entry of every kind the listing has to describe.
struct ListingTree {
    TempTree tree;
    ListingTree() {
        tree.file("plain", "12345", TargetTime);
        tree.file(".hidden", "ab", TargetTime);
        tree.dir("sub", TargetTime);
        tree.file("sub/inner", "x");
        if (LinksCanBeMade()) {
            tree.symlink("to-file", tree.path("plain"));
            tree.symlink("to-dir", tree.path("sub"));
            tree.symlink("dangling", "no-such-target");
            tree.setTime("dangling", LinkTime);
        }
        tree.sparse("big", static_cast<long long>(BigSize));
        tree.setTime("big", TargetTime);
        tree.setTime("", TargetTime);
    }
};

struct Expected {
    const char* name;
    bool directory;
    uint64_t size;
    time_t time;
    bool link = false;
};

// What the listing says of each entry of ListingTree. A link is described by what it leads to;
// a link whose target is missing by the link itself (its size is the length of its text).
const Expected ExpectedEntries[] = {
    {"plain", false, 5, TargetTime},
    {".hidden", false, 2, TargetTime},
    {"sub", true, 0, TargetTime},
    {"to-file", false, 5, TargetTime, true},
    {"to-dir", true, 0, TargetTime, true},
    {"dangling", false, sizeof "no-such-target" - 1, LinkTime, true},
    {"big", false, BigSize, TargetTime},
    {".", true, 0, TargetTime},
};

// The entries of ListingTree this system makes: links only where links can be made.
std::vector<Expected> Made() {
    std::vector<Expected> made;
    for (const Expected& e : ExpectedEntries)
        if (!e.link || LinksCanBeMade())
            made.push_back(e);
    return made;
}

class ListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetZone("UTC");
        FixLocalTimeOffset();
    }
    ListingTree t;
};

TEST_F(ListingTest, ListsEveryEntryWithItsFacts) {
    auto entries = ListAll(t.tree.root() + "/");
    std::string names;
    for (const auto& [name, entry] : entries)
        names += name + " ";
    EXPECT_EQ(names, LinksCanBeMade() ? ". .. .hidden big dangling plain sub to-dir to-file "
                                      : ". .. .hidden big plain sub ");
    for (const Expected& want : Made()) {
        SCOPED_TRACE(want.name);
        ASSERT_TRUE(entries.count(want.name));
        const DirEntry& got = entries[want.name];
        EXPECT_EQ(IsDirectory(got), want.directory);
        EXPECT_EQ(SizeOf(got), want.size);
        EXPECT_EQ(got.time, PackLocalTime(want.time));
    }
    EXPECT_EQ(entries["big"].sizeHigh, 1u);
    EXPECT_EQ(entries["big"].sizeLow, (1u << 30) + 3);
    EXPECT_TRUE(entries[".hidden"].attr & HiddenAttribute);
    EXPECT_FALSE(entries["plain"].attr & HiddenAttribute);
}

TEST_F(ListingTest, LookUpGivesTheSameFactsAsTheListing) {
    auto entries = ListAll(t.tree.root());
    for (const Expected& want : Made()) {
        if (!SystemTakesName(want.name)) // "." on Windows: listed, but no name to look up
            continue;
        SCOPED_TRACE(want.name);
        DirEntry got;
        ASSERT_EQ(Directory(t.tree.root()).LookUp(want.name, got).outcome, LookupOutcome::Found);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.attr, entries[want.name].attr);
        EXPECT_EQ(SizeOf(got), want.size);
        EXPECT_EQ(got.time, entries[want.name].time);
    }
}

// "*" and "?" are plain characters where names may hold them. Letter case counts as the file
// system's rules say: see the system's own rows (listing_posix_test, listing_win32_test).
TEST(LookUp, MatchesTheExactNameOnly) {
    TempTree t;
    const std::pair<const char*, uint64_t> found[] = {{"*", 1}, {"a?c", 2}, {"abc", 3}};
    for (const auto& [name, size] : found)
        if (SystemTakesName(name))
            t.file(name, std::string(size, 'x'));
    const std::string dir = t.root() + "/";
    for (const auto& [name, size] : found) {
        if (!SystemTakesName(name))
            continue;
        DirEntry e;
        ASSERT_EQ(Directory(dir).LookUp(name, e).outcome, LookupOutcome::Found) << name;
        EXPECT_EQ(SizeOf(e), size) << name;
    }
    for (const char* missing : {"a*", "?bc", "*.*", "abcd", "nothing"}) {
        if (!SystemTakesName(missing))
            continue;
        DirEntry e;
        const Lookup lookup = Directory(dir).LookUp(missing, e);
        EXPECT_EQ(lookup.outcome, LookupOutcome::NoSuchName) << missing;
        EXPECT_EQ(lookup.error, Codes.noSuchFile) << missing;
    }
}

TEST(DirListing, YieldsNothingForWhatCannotBeListed) {
    TempTree t;
    t.file("file", "abc");
    t.dir("empty");
    std::vector<std::string> rels = {"missing/", "file/", "file"};
    if (LinksCanBeMade()) {
        t.symlink("dangling", "no-such-target");
        rels.push_back("dangling/");
    }
    for (const std::string& rel : rels) {
        DirEntry e;
        DirListing listing(t.path(rel));
        EXPECT_FALSE(listing.Next(e)) << rel;
    }
    // An empty folder still lists itself and its parent.
    EXPECT_EQ(ListAll(t.path("empty")).size(), 2u);
}

// A directory that cannot be listed yields nothing and says why; one that can be listed but not
// searched yields its names, each with its facts unknown and the reason.
TEST(DirListing, SaysWhyItYieldsLessForAnUnreadableDirectory) {
    TempTree t;
    t.dir("locked");
    t.file("locked/inside", "x");
    t.dir("listable");
    t.file("listable/inside", "x");
    ASSERT_EQ(chmod(t.path("locked").c_str(), 0), 0);
    ASSERT_EQ(chmod(t.path("listable").c_str(), 0444), 0);
    const UnprivilegedRun run = AsUnprivilegedUser({&t}, [&] {
        std::string seen;
        DirEntry e;
        DirListing locked(t.path("locked"));
        seen += "locked: " + std::string(locked.Next(e) ? "an entry" : "nothing") +
                (locked.Error() == EACCES ? ", EACCES\n" : ", another error\n");
        DirListing listable(t.path("listable"));
        while (listable.Next(e))
            if (e.name == "inside")
                seen += "inside: " + std::string(FactsKnown(e) ? "facts" : "no facts") +
                        (e.factsError == EACCES ? ", EACCES" : "") + "\n";
        seen += "listable: " + std::to_string(listable.Error()) + "\n";
        return seen;
    });
    chmod(t.path("locked").c_str(), 0755);
    chmod(t.path("listable").c_str(), 0755);
    if (!run.skip.empty())
        GTEST_SKIP() << run.skip;
    EXPECT_EQ(run.report, "locked: nothing, EACCES\ninside: no facts, EACCES\nlistable: 0\n");
}

// A listing the system fails part-way ends there and says why.
TEST(DirListing, AListingFaultEndsTheListingWithItsError) {
    TempTree t;
    for (const char* name : {"a", "b", "c"})
        t.file(name, "x");
    SetListingFault(t.walkPath(""), 2, Codes.deviceFault);
    DirEntry e;
    int yielded = 0;
    {
        DirListing listing(t.root());
        while (listing.Next(e))
            ++yielded;
        EXPECT_EQ(listing.Error(), Codes.deviceFault);
    }
    SetListingFault("", 0, 0);
    EXPECT_EQ(yielded, 2);
    DirListing again(t.root());
    for (yielded = 0; again.Next(e);)
        ++yielded;
    EXPECT_EQ(yielded, 5); // ".", ".." and the three files
    EXPECT_EQ(again.Error(), 0);
}

// A lookup in a directory that cannot be searched fails; it does not say the name is missing.
TEST(LookUp, FailsWhereTheDirectoryCannotBeSearched) {
    TempTree t;
    t.dir("locked");
    t.file("locked/inside", "x");
    ASSERT_EQ(chmod(t.path("locked").c_str(), 0), 0);
    const UnprivilegedRun run = AsUnprivilegedUser({&t}, [&] {
        DirEntry e;
        Directory locked(t.path("locked"));
        const Lookup inside = locked.LookUp("inside", e);
        const Lookup missing = locked.LookUp("missing", e);
        return std::to_string(int(inside.outcome)) + " " + std::to_string(inside.error) + " " +
               std::to_string(int(missing.outcome)) + " " + std::to_string(missing.error);
    });
    chmod(t.path("locked").c_str(), 0755);
    if (!run.skip.empty())
        GTEST_SKIP() << run.skip;
    const std::string failed =
        std::to_string(int(LookupOutcome::Failed)) + " " + std::to_string(EACCES);
    EXPECT_EQ(run.report, failed + " " + failed);
}

// A link back to a directory that is being listed further up would make a walk endless.
TEST(DirListing, ADirectoryAlreadyOpenFurtherUpListsEmpty) {
    TempTree t;
    t.dir("sub");
    t.symlink("sub/up", t.root());
    DirListing outer(t.root());
    DirListing inner(t.path("sub/up"));
    DirEntry e;
    EXPECT_FALSE(inner.Next(e));
}

TEST(DirListing, TheCycleCheckEndsWithTheOuterListing) {
    TempTree t;
    t.dir("sub");
    t.symlink("sub/up", t.root());
    { DirListing outer(t.root()); }
    EXPECT_EQ(ListAll(t.path("sub/up")).count("sub"), 1u);
}

} // namespace

namespace {

// Holds `count` other directories, so that as many of those held before them are parked, the
// oldest first: MaxHeldDirectories of them park every directory held before.
std::vector<std::unique_ptr<Directory>> HoldOthers(const std::string& other,
                                                   int count = Directory::MaxHeldDirectories) {
    std::vector<std::unique_ptr<Directory>> held;
    for (int i = 0; i < count; ++i)
        held.push_back(std::make_unique<Directory>(other));
    return held;
}

} // namespace

TEST(DirListing, AParkedListingGoesOnWhereItStoodWhateverChangedMeanwhile) {
    TempTree t;
    t.dir("a");
    t.dir("other");
    for (int i = 0; i < 40; ++i)
        t.file("a/f" + std::to_string(i), "x");
    DirListing listing(t.path("a"));
    std::map<std::string, int> seen;
    DirEntry entry;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(listing.Next(entry));
        ++seen[entry.name];
    }
    std::string removed; // a name already listed, so that counting entries would be off by one
    for (const auto& [name, times] : seen) {
        if (name != "." && name != "..") {
            removed = name;
            break;
        }
    }
    auto held = HoldOthers(t.path("other"));
    ASSERT_EQ(unlink(t.path("a/" + removed).c_str()), 0);
    t.file("a/new", "y"); // may or may not be listed: either is right
    while (listing.Next(entry))
        ++seen[entry.name];
    for (int i = 0; i < 40; ++i) {
        const std::string name = std::string("f").append(std::to_string(i));
        EXPECT_EQ(seen[name], 1) << name;
    }
    EXPECT_EQ(seen["."], 1);
    EXPECT_EQ(seen[".."], 1);
    EXPECT_LE(seen["new"], 1);
}

// The rest of a directory that has gone while its listing was parked is not passed over in
// silence: the listing ends there, failed part-way, and says why.
TEST(DirListing, AParkedListingWhoseDirectoryHasGoneEndsFailedPartWay) {
    TempTree t;
    t.dir("a");
    t.dir("other");
    t.file("a/f", "x");
    DirListing listing(t.path("a"));
    DirEntry entry;
    ASSERT_TRUE(listing.Next(entry));
    auto held = HoldOthers(t.path("other"));
    ASSERT_EQ(rename(t.path("a").c_str(), t.path("moved").c_str()), 0);
    while (listing.Next(entry))
        EXPECT_TRUE(IsDotOrDotDot(entry)) << entry.name << " listed from where a was";
    EXPECT_EQ(listing.Error(), ENOENT);
}

// A parked listing whose directory was opened inside it comes back through that one's "..",
// when that closes: however far down it lies, and wherever it has been moved meanwhile. Reached
// through a link, the ".." leads elsewhere, and only its own path can find it again.
struct ReopenCase {
    const char* name;
    bool throughLink;    // the inner directory is a link to one outside
    bool listedToTheEnd; // else failed part-way, as its path no longer leads to it
};

const ReopenCase ReopenCases[] = {
    {"ThroughTheInnerDirectory", false, true},
    {"ByItsPathWhereTheInnerOneWasALink", true, false},
};

class ParkedReopen : public testing::TestWithParam<ReopenCase> {};

TEST_P(ParkedReopen, AfterItsDirectoryWasMoved) {
    const ReopenCase& rc = GetParam();
    if (rc.throughLink && !LinksCanBeMade())
        GTEST_SKIP() << "no links here";
    TempTree t;
    t.dir("a");
    t.dir("other");
    t.dir("elsewhere");
    for (int i = 0; i < 10; ++i)
        t.file(std::string("a/f").append(std::to_string(i)), "x");
    if (rc.throughLink)
        t.symlink("a/inner", t.path("elsewhere"));
    else
        t.dir("a/inner");
    DirListing listing(t.path("a"));
    std::map<std::string, int> seen;
    DirEntry entry;
    while (listing.Next(entry) && entry.name != "inner")
        ++seen[entry.name];
    ASSERT_EQ(entry.name, "inner");
    {
        DirListing inner(listing, "inner");
        ASSERT_TRUE(inner.IsOpen());
        // The listing is parked, the inner directory still held.
        auto held = HoldOthers(t.path("other"), Directory::MaxHeldDirectories - 1);
        ASSERT_EQ(rename(t.path("a").c_str(), t.path("moved").c_str()), 0);
    }
    while (listing.Next(entry))
        ++seen[entry.name];
    if (rc.listedToTheEnd) {
        EXPECT_EQ(listing.Error(), 0);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(seen[std::string("f").append(std::to_string(i))], 1) << i;
        EXPECT_EQ(seen["."] + seen[".."], 2);
    } else {
        EXPECT_EQ(listing.Error(), ENOENT);
    }
}

INSTANTIATE_TEST_SUITE_P(DirListing, ParkedReopen, testing::ValuesIn(ReopenCases),
                         [](const auto& info) { return std::string(info.param.name); });
