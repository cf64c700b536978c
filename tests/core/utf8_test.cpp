// UTF-8 as names hold it: what counts as valid, and characters written back.

#include "core/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, TellsValidFromNot) {
    EXPECT_TRUE(ValidUtf8(""));
    EXPECT_TRUE(ValidUtf8("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"));
    EXPECT_FALSE(ValidUtf8("caf\xe9"));          // Latin-1
    EXPECT_FALSE(ValidUtf8("\xc3"));             // cut short
    EXPECT_FALSE(ValidUtf8("\xc0\xaf"));         // overlong
    EXPECT_FALSE(ValidUtf8("\xed\xa0\x80"));     // a surrogate
    EXPECT_FALSE(ValidUtf8("\xf4\x90\x80\x80")); // past U+10FFFF
}

TEST(Utf8, WritesEachLength) {
    for (char32_t point : {U'a', char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                           char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        std::string text;
        AppendUtf8(text, point);
        char32_t back = 0;
        EXPECT_EQ(Utf8Sequence(text, 0, back), text.size()) << static_cast<uint32_t>(point);
        EXPECT_EQ(static_cast<uint32_t>(back), static_cast<uint32_t>(point));
    }
}

TEST(Utf8, AsciiIsBelow0x80) {
    EXPECT_TRUE(IsAscii("Readme.txt"));
    EXPECT_FALSE(IsAscii("caf\xc3\xa9"));
    EXPECT_FALSE(IsAscii("\x80"));
}

} // namespace
