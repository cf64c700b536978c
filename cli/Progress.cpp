/*
 * Makes the one line of text that shows how far a run has come, cut to the width of the terminal.
 * Build turns the published counters into numbers, asks Rate for the speed and gives the columns
 * left over to the name, which TerminalText shortens. The samples behind the rate are kept between
 * calls and have no lock, so one ProgressLine needs calls that do not overlap and whose times do
 * not go back.
 */
#include "cli/Progress.h"

#include "core/Utf8.h"
#include "report/Display.h"
#include "report/Logs.h"

#include <cstdio>
#include <vector>

namespace {

constexpr auto RateWindow = std::chrono::seconds(5);
constexpr auto LeastRateTime = std::chrono::milliseconds(500);
// Used when Build is given a width of 0.
constexpr size_t UnknownWidth = 80;

// One character of UTF-8 text: its bytes and its columns (2 from U+1100 on, where the wide
// scripts begin, so that a line never runs longer than counted).
struct Character {
    std::string bytes;
    size_t columns;
};

std::vector<Character> Characters(const std::string& text) {
    std::vector<Character> characters;
    for (size_t at = 0; at < text.size();) {
        char32_t point = 0;
        const size_t length = Utf8Sequence(text, at, point);
        // A byte that starts no valid sequence is replaced alone, so reading resumes at the next
        // byte; a C1 control is skipped with its whole sequence.
        if (length == 0 || (point >= 0x80 && point < 0xA0)) {
            characters.push_back({"?", 1});
            at += length == 0 ? 1 : length;
            continue;
        }
        characters.push_back({text.substr(at, length), point >= 0x1100 ? 2u : 1u});
        at += length;
    }
    return characters;
}

std::string Format(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string DurationText(double seconds) {
    // Rounded before it is split, so 59.5 seconds gives "1:00" and never "0:60".
    const auto whole = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

} // namespace

std::string SizeText(int64_t bytes) {
    if (bytes < 1000)
        return std::to_string(bytes) + " B";
    const char* units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1000;
    size_t unit = 0;
    // From 999.95 on, "%.1f" would print 1000.0, so the next unit is taken: 999,949 bytes give
    // "999.9 kB" and 999,950 give "1.0 MB".
    while (value >= 999.95 && unit + 1 < std::size(units)) {
        value /= 1000;
        ++unit;
    }
    return Format("%.1f ", value) + units[unit];
}

ShownText TerminalText(const std::string& name, size_t maxColumns) {
    const std::vector<Character> characters = Characters(LogText(name));
    size_t columns = 0;
    for (const Character& c : characters)
        columns += c.columns;
    if (maxColumns < 5)
        return {};
    ShownText shown;
    if (columns <= maxColumns) {
        for (const Character& c : characters)
            shown.bytes += c.bytes;
        shown.columns = columns;
        return shown;
    }
    // The start and the end of the name stay, about half the room each.
    const size_t room = maxColumns - 3;
    // Neither loop can run past the characters, since together they take more columns than room.
    // With maxColumns 20, room is 17: the head gets up to 9 columns and the tail what remains, 8
    // if the head is full. A character two columns wide that does not fit is left out whole.
    size_t head = 0, headColumns = 0;
    while (headColumns + characters[head].columns <= room - room / 2)
        headColumns += characters[head++].columns;
    size_t tail = characters.size(), tailColumns = 0;
    while (headColumns + tailColumns + characters[tail - 1].columns <= room)
        tailColumns += characters[--tail].columns;
    for (size_t i = 0; i < head; ++i)
        shown.bytes += characters[i].bytes;
    shown.bytes += "...";
    for (size_t i = tail; i < characters.size(); ++i)
        shown.bytes += characters[i].bytes;
    shown.columns = headColumns + 3 + tailColumns;
    return shown;
}

double ProgressLine::Rate(int64_t bytesDone, Clock::time_point now) {
    samples_.emplace_back(now, bytesDone);
    // Drops the oldest sample while the next one is already 5 seconds old. With one sample a
    // second from 0 to 6, the one at 0 goes and the rate spans 1 to 6.
    while (samples_.size() > 2 && now - samples_[1].first >= RateWindow)
        samples_.pop_front();
    const auto elapsed = now - samples_.front().first;
    // Also covers the first call, where the only sample is the new one and the division would be
    // by zero.
    if (elapsed < LeastRateTime)
        return -1;
    return static_cast<double>(bytesDone - samples_.front().second) /
           std::chrono::duration<double>(elapsed).count();
}

ShownText ProgressLine::Build(const ProgressState& state, bool countFirst, Clock::time_point now,
                              size_t width) {
    const CounterValues& v = state.counters;
    const auto value = [&](Counter TRunState::*member) { return ValueOf(v, member); };
    std::string line;
    if (state.counting) {
        line = "Counting: " + std::to_string(value(&TRunState::TotalFiles)) + " files, " +
               SizeText(value(&TRunState::TotalBytes));
    } else {
        const int64_t bytesDone = value(&TRunState::BytesDone);
        const int64_t totalBytes = value(&TRunState::TotalBytes);
        const double rate = Rate(bytesDone, now);
        if (countFirst && totalBytes > 0)
            line = std::to_string(GaugePercent(bytesDone, totalBytes)) + "%  ";
        line += std::to_string(value(&TRunState::FilesDone));
        if (countFirst)
            line.append("/").append(std::to_string(value(&TRunState::TotalFiles)));
        line.append(" files  ").append(SizeText(bytesDone));
        if (countFirst)
            line.append(" of ").append(SizeText(totalBytes));
        if (rate >= 0)
            line += "  " + Format("%.1f MB/s", rate / 1e6);
        // A rate of 0 would divide by zero, and more bytes done than counted would give a negative
        // time. With 600 MB left at 50 MB/s it shows "ETA 0:12".
        if (countFirst && rate > 0 && totalBytes >= bytesDone)
            line += "  ETA " + DurationText(static_cast<double>(totalBytes - bytesDone) / rate);
    }
    const size_t usable = (width == 0 ? UnknownWidth : width) - 1;
    // The line is ASCII up to here, so its bytes are its columns and it can be cut anywhere. The
    // test also keeps the unsigned subtraction below from wrapping.
    if (line.size() + 2 >= usable) {
        line.resize(std::min(line.size(), usable));
        return {line, line.size()};
    }
    const ShownText name = TerminalText(state.name, usable - line.size() - 2);
    // Without a name the two separating spaces are left out too.
    if (name.columns == 0)
        return {line, line.size()};
    return {line + "  " + name.bytes, line.size() + 2 + name.columns};
}
