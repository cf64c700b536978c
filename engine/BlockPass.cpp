/*
 * Reduces two reads at one offset to a single pass, with a failed left read taking precedence over
 * a failed right one.
 */
#include "engine/BlockPass.h"

#include <algorithm>
#include <cstring>

BlockPass PassOf(const BlockRead& left, const BlockRead& right) {
    if (left.failed)
        return {.failed = BlockPass::Failed::Left, .pass = {}};
    if (right.failed)
        return {.failed = BlockPass::Failed::Right, .pass = {}};
    const uint32_t differAt = FirstDifference(left.bytes, left.length, right.bytes, right.length);
    // Both tests are needed: "abc" against "abcde" gives differAt 3, the left length, yet the
    // blocks differ.
    const bool equal = left.length == right.length && differAt == left.length;
    return {.pass = {static_cast<uint32_t>(left.length), equal, differAt}};
}

uint32_t FirstDifference(const char* left, size_t leftLength, const char* right,
                         size_t rightLength) {
    const size_t common = leftLength < rightLength ? leftLength : rightLength;
    // Blocks are compared whole first: they are the same far more often than not.
    if (std::memcmp(left, right, common) == 0)
        return static_cast<uint32_t>(common);
    // memcmp has shown a difference, so mismatch stops before common.
    return static_cast<uint32_t>(std::mismatch(left, left + common, right).first - left);
}
