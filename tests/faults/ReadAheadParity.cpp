#include "tests/faults/ReadAheadParity.h"

#include "engine/Run.h"
#include "platform/fs.h"
#include "tests/faults/HostileTrees.h"
#include "tests/support/SeededRandom.h"

#include <chrono>
#include <sstream>

namespace {

constexpr time_t T = TempTree::DefaultTime;
constexpr size_t Block = 16384;

// Sizes around the edges of blocks and of the readers' own reads.
const size_t EdgeSizes[] = {0,         1,         Block - 1,     Block,         Block + 1,
                            2 * Block, 3 * Block, 4 * Block - 1, 4 * Block + 1, 100000};

struct Tree {
    int entries = 0;
};

std::string Sized(SeededRandom& random) {
    const size_t size = random.Below(3) == 0 ? static_cast<size_t>(random.Below(70000))
                                             : EdgeSizes[random.Below(std::size(EdgeSizes))];
    return random.Bytes(size);
}

// Changes one byte of bytes (not empty): at a block edge, or anywhere.
std::string OneByteOther(SeededRandom& random, std::string bytes) {
    const size_t places[] = {0, Block - 1, Block, bytes.size() - 1,
                             static_cast<size_t>(random.Below(static_cast<int>(bytes.size())))};
    size_t at = places[random.Below(std::size(places))];
    at = at < bytes.size() ? at : bytes.size() - 1;
    bytes[at] = static_cast<char>(bytes[at] ^ 1);
    return bytes;
}

// Fills dir on both sides with entries of every kind.
void Fill(RunCase& c, SeededRandom& random, const std::string& dir, int depth, Tree& made) {
    const int count = 3 + random.Below(depth == 0 ? 16 : 8);
    for (int i = 0; i < count; ++i) {
        const std::string rel = (dir.empty() ? "" : dir + "/") + "e" + std::to_string(i);
        const std::string bytes = Sized(random);
        ++made.entries;
        switch (random.Below(depth < 3 ? 15 : 12)) {
        case 0:
        case 1: // equal
            c.left.file(rel, bytes), c.right.file(rel, bytes);
            break;
        case 2: // contents differ, sizes equal
            c.left.file(rel, bytes);
            c.right.file(rel, bytes.empty() ? bytes : OneByteOther(random, bytes));
            break;
        case 3: // sizes differ
            c.left.file(rel, bytes), c.right.file(rel, bytes + "z");
            break;
        case 4: // only on the left; only on the right
            c.left.file(rel, bytes), c.right.file(rel + "r", bytes);
            break;
        case 5: // times differ, contents equal
            c.left.file(rel, bytes, T + 10), c.right.file(rel, bytes);
            break;
        case 6: // a left directory shadowed by a right file, and a left file by a right directory
            c.left.dir(rel), c.left.file(rel + "/inside", bytes), c.right.file(rel, bytes);
            c.left.file(rel + "f", bytes), c.right.dir(rel + "f");
            break;
        case 7: // a directory only on the left, with contents
            c.left.dir(rel), c.left.file(rel + "/a", bytes), c.left.dir(rel + "/sub");
            c.left.file(rel + "/sub/b", bytes);
            break;
        case 8: // a file that cannot be read, on one side
            c.left.file(rel, bytes), c.right.file(rel, bytes);
            MakeUnreadable(random.Below(2) ? c.left : c.right, rel, Unreadable::File);
            break;
        case 9: // FIFOs, which no comparison opens
            c.left.fifo(rel), c.right.fifo(rel);
            break;
        case 10: // a directory that cannot be listed, or cannot be looked in, on one side
            c.left.dir(rel), c.right.dir(rel);
            c.left.file(rel + "/x", bytes), c.right.file(rel + "/x", bytes);
            MakeUnreadable(random.Below(2) ? c.left : c.right, rel,
                           random.Below(2) ? Unreadable::Folder : Unreadable::FolderSearch);
            break;
        case 11: // a file made unreadable after the pair of its directory was made
            c.left.file(rel, bytes), c.right.file(rel, bytes);
            MakeUnreadable(c.left, rel, Unreadable::WriteOnlyFile);
            break;
        default: // a common directory
            c.left.dir(rel), c.right.dir(rel);
            Fill(c, random, rel, depth + 1, made);
        }
    }
}

// Large pairs, read by more than one reader at a time: equal, and differing late.
void AddLargePairs(RunCase& c, SeededRandom& random) {
    const std::string big = random.Bytes(6 << 20);
    c.left.file("big", big), c.right.file("big", big);
    std::string other = big.substr(0, 5 << 20);
    c.left.file("late", other);
    other[(3 << 20) + 5] ^= 1;
    c.right.file("late", other);
}

// Everything a run leaves that can be seen.
struct Seen {
    std::string log, err, counters, errors;
    std::vector<std::string> events;
    int completions = 0;
    int64_t readAhead = 0, seenAhead = 0;
};

Seen RunWith(RunCase& c, RunOptions options) {
    RunState.LastIOStatus = 0; // each run as the first of the process
    c.window.clearEvents();
    c.window.withValues = true;
    const RunResult r = c.Run(options);
    Seen seen{c.Log(),
              c.Err(),
              r.counters,
              "",
              c.window.events(),
              r.completions.value_or(0),
              RunState.PairsReadAhead,
              RunState.PairsSeenAhead};
    for (const std::string& e : r.errors)
        seen.errors += e + "\n";
    return seen;
}

// "" when both saw the same; else what first differs.
std::string Difference(const Seen& one, const Seen& many) {
    std::ostringstream out;
    if (one.log != many.log)
        out << "result log:\n" << LineDifference(one.log, many.log, LineOrder::AsWritten);
    if (one.err != many.err)
        out << "error log:\n" << LineDifference(one.err, many.err, LineOrder::AsWritten);
    if (one.counters != many.counters)
        out << "counters: " << one.counters << " | " << many.counters << "\n";
    if (one.errors != many.errors)
        out << "failures: " << one.errors << " | " << many.errors << "\n";
    if (one.completions != many.completions)
        out << "completions: " << one.completions << " | " << many.completions << "\n";
    for (size_t i = 0; i < std::max(one.events.size(), many.events.size()); ++i) {
        const std::string a = i < one.events.size() ? one.events[i] : "<none>";
        const std::string b = i < many.events.size() ? many.events[i] : "<none>";
        if (a != b) {
            out << "display call " << i << " of " << one.events.size() << ": " << a << " | " << b
                << "\n";
            break;
        }
    }
    return out.str();
}

} // namespace

void BuildTree(RunCase& c, uint64_t seed) {
    SeededRandom random(seed);
    Tree made;
    AddLargePairs(c, random);
    while (made.entries < 250) {
        const std::string top = std::string("t").append(std::to_string(made.entries));
        c.left.dir(top), c.right.dir(top);
        Fill(c, random, top, 0, made);
    }
    for (TempTree* t : {&c.left, &c.right}) {
        t->dir("many");
        for (int i = 0; i < 100; ++i) // a directory with more pairs than the readers plan ahead
            t->file("many/f" + std::to_string(i), std::string(1 + i * 300, 'm'));
    }
    c.left.setTime("", T);
    c.right.setTime("", T);
}

Compared CompareEngines(RunCase& c, RunOptions options,
                        const std::function<void(RunCase&)>& beforeEach) {
    const UnprivilegedRun run = RunWhereUnreadable({&c.left, &c.right, &c.logs}, [&] {
        RunOptions one = options, many = options;
        one.threads = 1;
        many.threads = 0;
        if (beforeEach)
            beforeEach(c);
        const Seen byOne = RunWith(c, one);
        if (beforeEach)
            beforeEach(c);
        const Seen byMany = RunWith(c, many);
        std::string difference = Difference(byOne, byMany);
        // Once more with opens as slow as a network mount's, where the readers take a last look
        // at each pair and the walk takes the pair's entries from it.
        int64_t seenAhead = byMany.seenAhead;
        if (ReadersLookLast()) {
            if (beforeEach)
                beforeEach(c);
            SetOpenDelay(std::chrono::microseconds(100));
            const Seen bySlowOpens = RunWith(c, many);
            SetOpenDelay({});
            if (const std::string slow = Difference(byOne, bySlowOpens); !slow.empty())
                difference += "with slow opens:\n" + slow;
            seenAhead = bySlowOpens.seenAhead;
        }
        return std::to_string(byMany.readAhead) + " " + std::to_string(byOne.readAhead) + " " +
               std::to_string(seenAhead) + "\n" + std::to_string(byOne.log.size()) + "\n" +
               difference;
    });
    Compared compared;
    compared.skip = run.skip;
    if (!run.skip.empty())
        return compared;
    std::istringstream report(run.report);
    std::string sizes;
    report >> compared.readAhead >> compared.readAheadByOne >> compared.seenAhead;
    std::getline(report, sizes);
    std::getline(report, compared.log);
    compared.difference.assign(std::istreambuf_iterator<char>(report), {});
    return compared;
}

void ReadAheadOfTheWalk::SetUp() {
    if (TestThreads == 1)
        GTEST_SKIP() << "compares the engine with one thread and with many itself";
}
