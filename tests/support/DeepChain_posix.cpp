/*
 * Builds a chain of nested directories and keeps a descriptor open on each level, so that the
 * destructor can climb back from the deepest.
 */
#include "tests/support/DeepChain.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

// Made and removed level by level through descriptors, since the full paths are longer than the
// kernel takes.
DeepChain::DeepChain(const std::string& top, int depth) : name_(100, 'd') {
    levels_.push_back(open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int i = 0; i < depth; ++i) {
        EXPECT_EQ(mkdirat(levels_.back(), name_.c_str(), 0755), 0);
        levels_.push_back(openat(levels_.back(), name_.c_str(), O_RDONLY | O_DIRECTORY));
        int fd = openat(levels_.back(), "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_EQ(write(fd, "x", 1), 1);
        close(fd);
    }
}

DeepChain::~DeepChain() {
    // Index 0 is top, which is closed but not removed. In each level "f" goes first, since only an
    // empty directory can be removed.
    for (size_t i = levels_.size() - 1; i > 0; --i) {
        unlinkat(static_cast<int>(levels_[i]), "f", 0);
        close(static_cast<int>(levels_[i]));
        unlinkat(static_cast<int>(levels_[i - 1]), name_.c_str(), AT_REMOVEDIR);
    }
    close(static_cast<int>(levels_[0]));
}
