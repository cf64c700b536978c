// The block loop's rule, as the walk's own reads and the readers ahead of it both apply it: the
// passes it makes over two files, given at each offset what each file's read gave there.

#include "engine/BlockPass.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

constexpr size_t Block = CompareBlockSize;
constexpr size_t Never = std::string::npos;

// A file as its reads give it: its bytes, and the byte at which every read of it fails.
struct Given {
    std::string bytes;
    size_t failsAt = Never;
};

// What a read at offset gives: the file's bytes from there, a block at most; a read that fails
// gives the bytes before the failure, and fails when that is less than a block.
BlockRead ReadAt(const Given& file, size_t offset) {
    const size_t end = std::min(file.bytes.size(), file.failsAt);
    const size_t has = end > offset ? end - offset : 0;
    const bool failed = file.failsAt != Never && has < Block;
    return {file.bytes.data() + std::min(offset, file.bytes.size()), std::min(has, Block), failed};
}

// The passes, one a word: "=" for an equal block, "!N" for one that differs at N, with the left
// length before it; the failed read, if one, as "left failed" or "right failed".
std::string Passes(const Given& left, const Given& right) {
    std::ostringstream passes;
    for (size_t offset = 0;; passes << ' ') {
        const BlockPass block = PassOf(ReadAt(left, offset), ReadAt(right, offset));
        if (block.failed != BlockPass::Failed::Neither) {
            passes << (block.failed == BlockPass::Failed::Left ? "left" : "right") << " failed";
            return passes.str();
        }
        passes << block.pass.leftLength;
        if (block.pass.equal)
            passes << '=';
        else
            passes << '!' << block.pass.differAt;
        if (block.Last())
            return passes.str();
        offset += block.pass.leftLength;
    }
}

// n bytes that differ from their neighbours, with '#' at otherAt.
std::string Bytes(size_t n, size_t otherAt = Never) {
    std::string bytes;
    for (size_t i = 0; i < n; ++i)
        bytes += i == otherAt ? '#' : static_cast<char>('a' + i % 23);
    return bytes;
}

struct PassRow {
    const char* name;
    Given left, right;
    std::string passes;
};

const PassRow passRows[] = {
    {"TwoWholeEqualBlocks", {Bytes(2 * Block)}, {Bytes(2 * Block)}, "16384= 16384= 0="},
    {"AShortLastBlock", {Bytes(Block + 100)}, {Bytes(Block + 100)}, "16384= 100= 0="},
    {"TwoEmptyFiles", {""}, {""}, "0="},
    {"ADifferenceInBlockTwo", {Bytes(3 * Block, Block + 5)}, {Bytes(3 * Block)}, "16384= 16384!5"},
    {"ADifferenceInTheLastByte",
     {Bytes(Block + 10)},
     {Bytes(Block + 10, Block + 9)},
     "16384= 10!9"},
    // A read that fails inside a block fails the pass of that block, whatever the other gave.
    {"LeftFailsMidBlockTwo",
     {Bytes(3 * Block), Block + 7},
     {Bytes(3 * Block)},
     "16384= left failed"},
    {"RightFailsMidBlockTwo",
     {Bytes(3 * Block)},
     {Bytes(3 * Block), Block + 7},
     "16384= right failed"},
    {"BothFailTheLeftIsNamed", {Bytes(Block), 3}, {Bytes(Block), 3}, "left failed"},
    // A read that fails after a whole block gave that block, which is compared.
    {"AFailureAtABlockEdgeIsTheNextBlocks",
     {Bytes(3 * Block), 2 * Block},
     {Bytes(3 * Block)},
     "16384= 16384= left failed"},
    // A difference before the failure ends the loop first.
    {"ADifferenceBeforeAFailure",
     {Bytes(3 * Block, 10), Block + 7},
     {Bytes(3 * Block)},
     "16384!10"},
    // Listed at the same size, read otherwise: reads of different lengths differ where the
    // shorter ends.
    {"TheLeftGrewSinceListing", {Bytes(Block + 50)}, {Bytes(Block)}, "16384= 50!0"},
    {"TheRightGrewSinceListing", {Bytes(Block)}, {Bytes(Block + 50)}, "16384= 0!0"},
    {"TheLeftShrankToAnEqualStart", {Bytes(Block + 20)}, {Bytes(Block + 90)}, "16384= 20!20"},
    {"TheRightShrankInsideABlock", {Bytes(2 * Block)}, {Bytes(Block + 8)}, "16384= 16384!8"},
};

class PassRows : public testing::TestWithParam<PassRow> {};

TEST_P(PassRows, TheBlockLoopMakesThesePasses) {
    EXPECT_EQ(Passes(GetParam().left, GetParam().right), GetParam().passes);
}

INSTANTIATE_TEST_SUITE_P(BlockPass, PassRows, testing::ValuesIn(passRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
