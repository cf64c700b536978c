#pragma once

// A small seeded generator, so that generated trees are the same on every machine.

#include <cstdint>
#include <string>

class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}
    int Below(int n) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state_ >> 33) % static_cast<uint64_t>(n));
    }
    std::string Bytes(size_t n) {
        std::string bytes;
        bytes.reserve(n);
        for (size_t i = 0; i < n; ++i)
            bytes += static_cast<char>('a' + Below(26));
        return bytes;
    }

private:
    uint64_t state_;
};
