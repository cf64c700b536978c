// The readers ahead of the walk with what only POSIX systems have: files of procfs that list 0
// bytes and are not empty, and pages another program holds mapped.

#include "tests/faults/ReadAheadParity.h"
#include "tests/support/System.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Files that say they are empty but are not: procfs lists its files with 0 bytes, then gives
// what they hold, or fails the read. The walk reads such a pair to its end; so must the readers.
TEST_F(ReadAheadOfTheWalk, FilesListedEmptyThatAreNotGiveWhatOneThreadGives) {
    for (RunOptions options : {RunOptions{}, RunOptions{.quick = true}}) {
        RunCase c;
        c.left.symlink("other", "/proc/meminfo"), c.right.symlink("other", "/proc/cpuinfo");
        c.left.symlink("same", "/proc/version"), c.right.symlink("same", "/proc/version");
        c.left.symlink("fails", "/proc/self/mem"), c.right.symlink("fails", "/proc/self/mem");
        c.left.file("empty", ""), c.right.file("empty", "");
        const Compared compared = CompareEngines(c, options);
        if (!compared.skip.empty())
            GTEST_SKIP() << compared.skip;
        EXPECT_EQ(compared.difference, "") << (options.quick ? "quick" : "full");
    }
}

// A run that reads from the device drops what memory holds of each pair first; a file whose
// pages it cannot drop (mapped by a program, or on a file system held in memory) is named, in
// the walk's order, and compared all the same.
TEST_F(ReadAheadOfTheWalk, FromTheDeviceNamesTheFilesReadFromMemory) {
    for (int threads : {1, 0}) {
        RunCase c;
        c.left.file("held", std::string(40000, 'h')), c.right.file("held", std::string(40000, 'h'));
        c.left.file("free", std::string(40000, 'f')), c.right.file("free", std::string(40000, 'f'));
        sync(); // nothing left to write out, which the system may or may not have done by then
        const int fd = open(c.left.path("held").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        void* map = mmap(nullptr, 40000, PROT_READ, MAP_SHARED, fd, 0);
        ASSERT_NE(map, MAP_FAILED);
        volatile char touched = static_cast<const char*>(map)[0];
        (void)touched;
        const RunResult r = c.Run({.threads = threads, .fromDisk = true});
        munmap(map, 40000);
        close(fd);
        EXPECT_EQ(r.counters,
                  "FilesDone=2 BytesDone=80000 DirsDone=1 FilesOK=2 BytesCompared=80000");
        std::vector<std::string> named;
        for (const std::string& e : c.window.events())
            if (e.starts_with("memory "))
                named.push_back(e.substr(7));
        if (InMemoryFileSystem(c.left.root())) {
            EXPECT_EQ(named.size(), 4u) << "threads " << threads;
        } else {
            EXPECT_EQ(named, std::vector<std::string>{c.left.path("held")})
                << "threads " << threads;
        }
    }
}

} // namespace
