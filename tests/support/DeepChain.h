#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A chain of directories below top, each holding a file "f" of one byte: deeper than the
// directories a thread holds at once, and with full paths longer than the system's usual limit
// (PATH_MAX, MAX_PATH). Removed again at the end.
class DeepChain {
public:
    DeepChain(const std::string& top, int depth);
    ~DeepChain();
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;

private:
    std::string name_; // each level's name, long enough for the paths to pass the usual limit
    std::vector<intptr_t> levels_; // the descriptors of each level, where they are kept
    std::string top_;
    int depth_ = 0;
};
