/*
 * Reads real files in a temporary tree through ReadOnlyFile, in sequence with Read and at chosen
 * offsets with ReadAt, and checks the bytes, the errors and the state left behind. Read and Close
 * report a failure by throwing IOError, while ReadAt returns its error beside the byte count.
 * Failures are produced by SetReadFault and SetCloseFault, which go by path and not by object, so
 * a test that sets one also holds a ClearedFaults.
 */
#include "platform/IOError.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "tests/support/OpenAt.h"
#include "tests/support/System.h"
#include "tests/support/TempTree.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

#ifdef _WIN32
constexpr bool WholeReadFails = true;
#else
// Decides the byte count expected below from a ReadAt that runs into a fault: none, or those that
// lie before it.
constexpr bool WholeReadFails = false;
#endif

TEST(ReadOnlyFile, ReadsFullBlocksThenTheRestThenNothing) {
    TempTree t;
    // Two full blocks and 100 bytes, so the third read comes back short and only the fourth
    // returns 0.
    std::string bytes(2 * 16384 + 100, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    t.file("f", bytes);
    ReadOnlyFile f;
    ASSERT_TRUE(OpenAt(f, t.path("f")));
    std::vector<char> buffer(16384);
    std::string got;
    std::vector<size_t> lengths;
    for (;;) {
        size_t n = f.Read(buffer.data(), buffer.size());
        // Noted before the check for 0, so that the final empty read is in the list too.
        lengths.push_back(n);
        got.append(buffer.data(), n);
        if (n == 0)
            break;
    }
    EXPECT_EQ(lengths, (std::vector<size_t>{16384, 16384, 100, 0}));
    EXPECT_EQ(got, bytes);
    f.Close();
    EXPECT_FALSE(f.IsOpen());
}

void ExpectIOError(const IOError& e, int code, const std::string& path) {
    EXPECT_EQ(e.code(), code);
    EXPECT_EQ(e.path(), path);
    EXPECT_EQ(e.what(), FailureText(path, code));
}

// Clears the faults the test set, whatever happens.
struct ClearedFaults {
    // A destructor, so the faults go even when an ASSERT leaves the test early; otherwise they
    // would last into later tests.
    ~ClearedFaults() {
        SetReadFault("", 0, 0);
        SetCloseFault("", 0);
    }
};

TEST(ReadOnlyFile, EveryReadThatReachesTheFaultFailsThere) {
    TempTree t;
    t.file("f", std::string(3 * 16384, 'x'));
    t.file("g", std::string(3 * 16384, 'x'));
    ClearedFaults cleared;
    // Byte 16484 lies in the second block: the first Read covers 0 to 16383 and stays clear of it,
    // the next one meets it.
    SetReadFault(t.path("f"), 16384 + 100, Codes.deviceFault);
    ReadOnlyFile f, g;
    ASSERT_TRUE(OpenAt(f, t.path("f")));
    ASSERT_TRUE(OpenAt(g, t.path("g")));
    char buffer[16384];
    EXPECT_EQ(f.Read(buffer, sizeof buffer), sizeof buffer);
    for (int attempt = 0; attempt < 2; ++attempt) { // it stays: the same read fails again
        try {
            f.Read(buffer, sizeof buffer);
            ADD_FAILURE() << "the read of the second block did not fail";
        } catch (const IOError& e) {
            ExpectIOError(e, Codes.deviceFault, t.path("f"));
        }
    }
    // A read at an offset gives the error and, on POSIX, the bytes before the fault; Windows
    // fails the whole read that meets it.
    std::vector<char> big(3 * 16384);
    const ReadOnlyFile::ReadOutcome got = f.ReadAt(0, big.data(), big.size());
    EXPECT_EQ(got.bytes, WholeReadFails ? 0u : 16384u + 100);
    EXPECT_EQ(got.error, Codes.deviceFault);
    EXPECT_EQ(f.ReadAt(16384 + 101, big.data(), 10).error, 0); // past it, nothing fails
    // Another file is not touched.
    EXPECT_EQ(g.ReadAt(0, big.data(), big.size()).bytes, big.size());
    SetReadFault("", 0, 0);
    // The same open file reads on once the fault is gone, without being opened again.
    EXPECT_EQ(f.Read(buffer, sizeof buffer), sizeof buffer);
}

TEST(ReadOnlyFile, AFaultAtOrPastTheEndIsNeverReached) {
    TempTree t;
    t.file("f", std::string(16384, 'x'));
    ClearedFaults cleared;
    ReadOnlyFile f;
    ASSERT_TRUE(OpenAt(f, t.path("f")));
    std::vector<char> more(2 * 16384);
    // The file's last byte is at 16383, so 16384 is just past the end and 20000 well past it. The
    // reads ask for ranges that cover these offsets, but no data lies there.
    for (uint64_t at : {uint64_t(16384), uint64_t(20000)}) {
        SetReadFault(t.path("f"), at, Codes.deviceFault);
        EXPECT_EQ(f.ReadAt(0, more.data(), more.size()).error, 0) << at;
        EXPECT_EQ(f.ReadAt(16384, more.data(), more.size()).error, 0) << at;
    }
    // The fault at 20000 is still set while Read goes to the end and gets its 0.
    char buffer[16384];
    EXPECT_EQ(f.Read(buffer, sizeof buffer), sizeof buffer);
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 0u);
    // The last byte is reached.
    SetReadFault(t.path("f"), 16383, Codes.deviceFault);
    EXPECT_EQ(f.ReadAt(0, more.data(), more.size()).bytes, WholeReadFails ? 0u : 16383u);
    // A read of one byte that starts on the fault itself fails as well.
    EXPECT_EQ(f.ReadAt(16383, more.data(), 1).error, Codes.deviceFault);
}

TEST(ReadOnlyFile, EveryCloseOfTheFileFailsAndTheFileIsClosedAnyway) {
    TempTree t;
    t.file("a", "1");
    t.file("b", "2");
    ClearedFaults cleared;
    SetCloseFault(t.path("b"), Codes.diskFull);
    // The second round opens both files anew, which shows that the fault is not used up by the
    // first failing close.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ReadOnlyFile a, b;
        ASSERT_TRUE(OpenAt(a, t.path("a")));
        ASSERT_TRUE(OpenAt(b, t.path("b")));
        EXPECT_NO_THROW(a.Close());
        try {
            b.Close();
            ADD_FAILURE() << "the close of b did not fail";
        } catch (const IOError& e) {
            ExpectIOError(e, Codes.diskFull, t.path("b"));
        }
        EXPECT_FALSE(b.IsOpen());
        // The failed close has already let go of the file, so closing again has nothing left to
        // fail on.
        EXPECT_NO_THROW(b.Close());
    }
    SetCloseFault("", 0);
    ReadOnlyFile b;
    ASSERT_TRUE(OpenAt(b, t.path("b")));
    EXPECT_NO_THROW(b.Close());
}

// Reads at offsets from several threads at once give each thread its own bytes and leave where
// Read goes on alone.
TEST(ReadOnlyFile, ReadsAtOffsetsFromManyThreads) {
    TempTree t;
    std::string bytes(64 * 16384, '\0');
    // The added block number makes the blocks differ: block 0 starts with 0 and block 1 with 1.
    // Without it the pattern would repeat in every block, and bytes from the wrong one would pass.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 13 + i / 16384);
    t.file("f", bytes);
    Directory dir(t.root());
    std::shared_ptr<const SharedDirectory> shared = dir.Share();
    ASSERT_TRUE(shared);
    ReadOnlyFile f;
    ASSERT_TRUE(f.Open(*shared, "f"));
    EXPECT_EQ(FullPath(f.path()), FullPath(t.path("f")));
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int n = 0; n < 8; ++n) {
        threads.emplace_back([&, n] {
            std::vector<char> buffer(16384);
            // Each thread takes every eighth block, thread 3 for example 3, 11, 19 and so on to
            // 59, so the eight together read all 64 once.
            for (int block = n; block < 64; block += 8) {
                const auto got = f.ReadAt(uint64_t(block) * 16384, buffer.data(), buffer.size());
                if (got.bytes != buffer.size() || got.error != 0 ||
                    std::memcmp(buffer.data(), bytes.data() + block * 16384, 16384) != 0)
                    ++wrong;
            }
        });
    }
    // The threads use the file, the bytes and the count by reference, so they must end before the
    // count is checked and before those go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    char first[100];
    // Read has not been called yet, so it must still begin at byte 0 after all the reads at
    // offsets.
    EXPECT_EQ(f.Read(first, sizeof first), sizeof first);
    EXPECT_EQ(std::string(first, sizeof first), bytes.substr(0, sizeof first));
}

} // namespace
