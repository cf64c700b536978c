#include "engine/RunState.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

TEST(Walk, MissingFileInSubdirectory) {
    TempTree left, right, logs;
    left.dir("sub");
    left.file("sub/a.txt", "hello");
    right.dir("sub");
    RecordingWindow window(logs.path("talvo.log"), logs.path("talvo.err"));
    RunOutcome outcome = RunToEnd(window, left.root(), right.root());
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(logs.read("talvo.log"), "!    ./sub/a.txt\r\n");
    EXPECT_EQ(logs.read("talvo.err"), "");
    EXPECT_EQ(RunState.FilesNotFound, 1) << CountersText();
    EXPECT_EQ(RunState.DirsDone, 2) << CountersText();
}
