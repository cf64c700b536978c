// The main of the test programs whose runs take TestThreads: --threads=N sets it.

#include "tests/support/RecordingWindow.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--threads=", 10) == 0)
            TestThreads = std::atoi(argv[i] + 10);
    return RUN_ALL_TESTS();
}
