#include "tests/support/DeepChain.h"

#include "tests/support/LongPath_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

// Made and removed by \\?\ paths, which the system takes at any length. The names are shorter
// than POSIX's: under Wine each path becomes a Linux path, which may not pass 4096 bytes, and
// MAX_PATH (260) is passed at the eighth level already.

DeepChain::DeepChain(const std::string& top, int depth) : name_(30, 'd'), top_(top), depth_(depth) {
    std::string dir = top;
    for (int i = 0; i < depth; ++i) {
        dir += "/" + name_;
        EXPECT_TRUE(CreateDirectoryW(LongPath(dir).c_str(), nullptr)) << GetLastError();
        HANDLE f = CreateFileW(LongPath(dir + "/f").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD put = 0;
        EXPECT_TRUE(WriteFile(f, "x", 1, &put, nullptr) && put == 1);
        CloseHandle(f);
    }
}

DeepChain::~DeepChain() {
    for (int level = depth_; level > 0; --level) {
        std::string dir = top_;
        for (int i = 0; i < level; ++i)
            dir += "/" + name_;
        DeleteFileW(LongPath(dir + "/f").c_str());
        RemoveDirectoryW(LongPath(dir).c_str());
    }
}
