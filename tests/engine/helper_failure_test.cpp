// A thread of the readers ahead that meets what it cannot deal with (here a read that throws, as
// memory run out would) ends the run with its reason, as the walk's own thread does: the run's
// failure, shown once, and never the end of the program.

#include "platform/fs.h"
#include "tests/support/RunCase.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(HelperFailure, AReadThatThrowsEndsTheRunWithItsReason) {
    // Larger than one read: a reader reads it rather than the walk, whenever one is at hand.
    const std::string big(300000, 'b');
    const std::string large(5 << 20, 'L'); // read as a stream, with helpers
    struct Row {
        const char* file;
        int threads;
    };
    for (const Row row : {Row{"big", 1}, Row{"big", 0}, Row{"big", 3}, Row{"large", 0}}) {
        RunCase c;
        c.left.file("a", "same"), c.right.file("a", "same");
        c.left.file("big", big), c.right.file("big", big);
        c.left.file("large", large), c.right.file("large", large);
        c.left.file("z", "same"), c.right.file("z", "same");
        SetReadThrow(c.right.path(row.file), "the reader failed itself");
        const RunResult r = c.Run({.threads = row.threads});
        SetReadThrow("", "");
        EXPECT_EQ(r.errors, std::vector<std::string>{"the reader failed itself"})
            << row.file << ", threads " << row.threads;
    }
}

} // namespace
