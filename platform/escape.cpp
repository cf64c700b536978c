#include "platform/escape.h"

#include "core/Utf8.h"
#include "platform/path.h"

namespace {

void AppendOctal(std::string& text, unsigned char c) {
    text += '\\';
    text += static_cast<char>('0' + (c >> 6));
    text += static_cast<char>('0' + ((c >> 3) & 7));
    text += static_cast<char>('0' + (c & 7));
}

} // namespace

std::string LogText(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (unsigned char c : bytes) {
        // Where the backslash is no separator, a name may hold one: it is escaped too, so that
        // every escaped name reads back to exactly one name. Where it is the separator, an escape
        // would read as one, so DEL, the only control byte a name can hold there, is written as
        // it is (it breaks no line).
        const bool backslashSeparates = PathSeparator == '\\';
        if (c < 0x20 || (!backslashSeparates && (c == 0x7F || c == '\\')))
            AppendOctal(text, c);
        else
            text += static_cast<char>(c);
    }
    return text;
}

std::string ScreenLine(const std::string& logLine) {
    std::string text;
    text.reserve(logLine.size());
    for (size_t at = 0; at < logLine.size();) {
        char32_t point = 0;
        const size_t length = Utf8Sequence(logLine, at, point);
        if (length == 0) { // one byte at a time: the next may begin a valid sequence
            AppendOctal(text, static_cast<unsigned char>(logLine[at++]));
            continue;
        }
        for (size_t i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(logLine[at + i]);
            if (point >= 0x80 && point < 0xA0)
                AppendOctal(text, c);
            else
                text += static_cast<char>(c);
        }
        at += length;
    }
    return text;
}

std::string ScreenText(const std::string& text) {
    // LogText changes only bytes below 0x80, which no multi-byte sequence holds, so what is valid
    // UTF-8 and what is not stays as it was.
    return ScreenLine(LogText(text));
}
