#include "platform/IOError.h"
#include "platform/fs.h"
#include "tests/support/OpenAt.h"
#include "tests/support/System.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ReadOnlyFile, ReadsFullBlocksThenTheRestThenNothing) {
    TempTree t;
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

TEST(ReadOnlyFile, TheNthReadFailsOnceWhenAFaultIsSet) {
    TempTree t;
    t.file("f", std::string(3 * 16384, 'x'));
    ReadOnlyFile f;
    ASSERT_TRUE(OpenAt(f, t.path("f")));
    char buffer[16384];
    SetReadFault(2, Codes.deviceFault);
    EXPECT_EQ(f.Read(buffer, sizeof buffer), sizeof buffer);
    try {
        f.Read(buffer, sizeof buffer);
        ADD_FAILURE() << "the second read did not fail";
    } catch (const IOError& e) {
        ExpectIOError(e, Codes.deviceFault, t.path("f"));
    }
    // The fault has fired and is gone.
    EXPECT_EQ(f.Read(buffer, sizeof buffer), sizeof buffer);
    EXPECT_EQ(f.Read(buffer, sizeof buffer), sizeof buffer);
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 0u);
}

TEST(ReadOnlyFile, AClearedReadFaultNeverFires) {
    TempTree t;
    t.file("f", "abc");
    SetReadFault(1, Codes.deviceFault);
    SetReadFault(0, Codes.deviceFault);
    ReadOnlyFile f;
    ASSERT_TRUE(OpenAt(f, t.path("f")));
    char buffer[16];
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 3u);
}

TEST(ReadOnlyFile, TheNthCloseFailsOnceAndTheFileIsClosedAnyway) {
    TempTree t;
    t.file("a", "1");
    t.file("b", "2");
    ReadOnlyFile a, b;
    ASSERT_TRUE(OpenAt(a, t.path("a")));
    ASSERT_TRUE(OpenAt(b, t.path("b")));
    SetCloseFault(2, Codes.diskFull);
    EXPECT_NO_THROW(a.Close());
    try {
        b.Close();
        ADD_FAILURE() << "the second close did not fail";
    } catch (const IOError& e) {
        ExpectIOError(e, Codes.diskFull, t.path("b"));
    }
    EXPECT_FALSE(b.IsOpen());
    EXPECT_NO_THROW(b.Close());
    ReadOnlyFile c;
    ASSERT_TRUE(OpenAt(c, t.path("a")));
    EXPECT_NO_THROW(c.Close());
}

} // namespace
