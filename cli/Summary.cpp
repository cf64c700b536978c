/*
 * Turns the outcome of a run, and single result and error lines, into text: a summary for people
 * or JSON on one line. SummaryText builds the readable form by itself, while JsonText and
 * JsonSummaryLine wrap the same member list from JsonMembers, so a member added there shows up in
 * both. The JSON is put together by appending strings, with nothing to check the syntax: helpers
 * such as JsonSide and JsonArray return one complete value, and their callers write the names and
 * commas around it. Paths, messages and patterns have to pass through JsonString to be quoted and
 * escaped.
 */
#include "cli/Summary.h"

#include "core/Utf8.h"
#include "platform/escape.h"
#include "platform/fs.h"
#include "report/Display.h"
#include "report/Logs.h"

#include <cstdio>

namespace {

constexpr int JsonFormat = 1;

// format must take exactly one double: "%.2f" turns 1.5 into "1.50" for people, "%.3f" into
// "1.500" for JSON. snprintf cuts off what goes beyond 31 characters.
std::string Seconds(double seconds, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, seconds);
    return text;
}

// "1 result line", "2 result lines".
std::string Count(long long n, const std::string& what) {
    // Only exactly 1 stays singular, so 0 gives "0 files"; what must be a noun whose plural just
    // adds an "s".
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

} // namespace

std::string SummaryText(const RunEnd& end) {
    size_t width = 0;
    for (const CounterInfo& counter : CounterTable)
        width = std::max(width, std::string(counter.caption).size());
    std::string text;
    for (const CounterInfo& counter : CounterTable) {
        std::string caption = counter.caption;
        // One more than the longest caption leaves a space before the value and starts all values
        // in one column: "Files With Different Attributes:" has 32 characters, so "Files OK:" is
        // padded from 9 to 33.
        caption.resize(width + 1, ' ');
        // The table runs in record order but end.counters in box order, hence BoxIndex: TotalFiles
        // is first in the table, yet its box 8 puts its value at index 3.
        text += caption + CounterText(end.counters[BoxIndex(counter)]) + "\n";
    }
    const CompareRules& rules = end.request.rules;
    // With patterns in force the line appears even when they matched nothing, and then says 0
    // files, 0 folders.
    if (!rules.exclude.empty() || end.excludedFiles + end.excludedDirs > 0)
        text += "Left out by the rules: " + Count(end.excludedFiles, "file") + ", " +
                Count(end.excludedDirs, "folder") + ".\n";
    if (rules.extra)
        text += "Only in RIGHT: " + Count(end.filesExtra, "file") + ", " +
                Count(end.dirsExtra, "folder") + ".\n";
    for (const std::string& log : end.skippedLogs)
        text += "Skipped " + log + ": a log of this run.\n";
    for (const std::string& sentence : ReasonSentences(end.reasons, rules.time))
        text += sentence + "\n";
    const std::string lines =
        Count(end.resultLines, "result line") + ", " + Count(end.errorLines, "error line") + ".\n";
    switch (end.outcome) {
    case Outcome::Completed:
        text += "Completed in " + Seconds(end.seconds, "%.2f") + " s: " + lines;
        break;
    case Outcome::Stopped:
        text += "Stopped by " + end.stoppedBy + " after " + Seconds(end.seconds, "%.2f") +
                " s: " + lines;
        break;
    case Outcome::Failed:
        text += "Failed after " + Seconds(end.seconds, "%.2f") + " s: " + lines;
        break;
    }
    return text;
}

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        char32_t point = 0;
        const size_t length = Utf8Sequence(text, at, point);
        // A length of 0 means that no valid sequence starts here. Just one byte is passed over, so
        // the loop still advances and the next byte gets its own try; each such byte yields its
        // own replacement character.
        if (length == 0) {
            json += "\uFFFD";
            ++at;
        } else if (c == '"' || c == '\\') {
            (json += '\\') += static_cast<char>(c);
            ++at;
        } else if (point < 0x20 || (point >= 0x7F && point < 0xA0)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(point));
            json += escaped;
            at += length;
        } else {
            json += text.substr(at, length);
            at += length;
        }
    }
    return json + "\"";
}

namespace {

const char* Flag(bool on) {
    return on ? "true" : "false";
}

// text must return a complete JSON value for an item. The first item is known by its address,
// which works because the loop refers to the vector's own elements and not to copies. An empty
// vector gives "[]".
template <class Item, class Text> std::string JsonArray(const std::vector<Item>& items, Text text) {
    std::string json = "[";
    for (const Item& item : items)
        json += std::string(&item == items.data() ? "" : ",") + text(item);
    return json + "]";
}

std::string JsonRules(const CompareRules& rules) {
    std::string json = "{\"timeToleranceSeconds\":" + std::to_string(rules.time.toleranceSeconds);
    json += ",\"timeShiftSeconds\":" +
            JsonArray(rules.time.shiftSeconds, [](int64_t s) { return std::to_string(s); });
    json += std::string(",\"contentsOnly\":") + Flag(rules.contentsOnly);
    json += std::string(",\"ignoreDirTimes\":") + Flag(rules.ignoreDirTimes);
    json += ",\"exclude\":" + JsonArray(rules.exclude, JsonString);
    json += std::string(",\"extra\":") + Flag(rules.extra);
    json += std::string(",\"ignoreCase\":") + Flag(rules.ignoreCase);
    json += std::string(",\"normalizeNames\":") + Flag(rules.normalizeNames);
    return json + "}";
}

// Reasons with a count of 0 are written too, so the keys do not vary from run to run. The names go
// in unescaped and must hold no quote or backslash.
std::string JsonReasons(const ReasonCounts& reasons) {
    std::string json = "{";
    for (size_t r = 0; r < ReasonCount; ++r)
        json += std::string(r == 0 ? "" : ",") + "\"" + ReasonName(static_cast<Reason>(r)) +
                "\":" + std::to_string(reasons.Count(static_cast<Reason>(r)));
    return json + "}";
}

// The members of the run's object, after its opening brace.
std::string JsonMembers(const RunEnd& end) {
    // Indexed by the numeric value of Outcome, so the order must follow the enum: Completed is 0,
    // Stopped 1, Failed 2.
    const char* outcomes[] = {"completed", "stopped", "failed"};
    const RunRequest& r = end.request;
    std::string json = "\"format\":" + std::to_string(JsonFormat);
    json += ",\"outcome\":\"" + std::string(outcomes[static_cast<int>(end.outcome)]) + "\"";
    json += ",\"left\":" + JsonString(r.leftDir) + ",\"right\":" + JsonString(r.rightDir);
    json += std::string(",\"mode\":\"") + (r.mode == CompareMode::Quick ? "quick" : "full") + "\"";
    json += std::string(",\"countFirst\":") + Flag(r.countFirst);
    json += std::string(",\"ignoreDirTimes\":") + Flag(r.rules.ignoreDirTimes);
    json += ",\"jobs\":" + (r.threads > 0 ? std::to_string(r.threads) : std::string("null"));
    json += std::string(",\"fromDisk\":") + Flag(r.fromDisk);
    json += ",\"seconds\":" + Seconds(end.seconds, "%.3f");
    json += ",\"resultLines\":" + std::to_string(end.resultLines);
    json += ",\"errorLines\":" + std::to_string(end.errorLines);
    // null tells a run that did not ask for the disk from one that did and read 0 files from
    // memory.
    json += ",\"readFromMemory\":" +
            (r.fromDisk ? std::to_string(end.readFromMemory) : std::string("null"));
    json += ",\"exitStatus\":" + std::to_string(end.exitStatus);
    json += ",\"failure\":" +
            (end.outcome == Outcome::Failed ? JsonString(end.failure) : std::string("null"));
    // This object stays open after the loop. The four counts of the rules join it, each with a
    // leading comma that is right because CounterTable is never empty, and the brace before
    // "skippedLogs" closes it.
    json += ",\"counters\":{";
    for (const CounterInfo& counter : CounterTable) {
        json += std::string(&counter == CounterTable ? "" : ",") + "\"" + counter.name +
                "\":" + CounterText(end.counters[BoxIndex(counter)]);
    }
    json += ",\"ExcludedFiles\":" + std::to_string(end.excludedFiles);
    json += ",\"ExcludedDirs\":" + std::to_string(end.excludedDirs);
    json += ",\"FilesExtra\":" + std::to_string(end.filesExtra);
    json += ",\"DirsExtra\":" + std::to_string(end.dirsExtra);
    json += "},\"skippedLogs\":" + JsonArray(end.skippedLogs, JsonString);
    json += ",\"reasons\":" + JsonReasons(end.reasons);
    json += ",\"advice\":" + JsonArray(ReasonSentences(end.reasons, r.rules.time), JsonString);
    json += ",\"rules\":" + JsonRules(r.rules);
    return json;
}

// One side of a result line: its size (none for a folder) and time, null for no side.
std::string JsonSide(const DirEntry* entry) {
    if (entry == nullptr)
        return "null";
    // Size and time read 0 when the facts could not be read, which would pass for an empty file
    // from 1970, so both become null. A folder with known facts loses only its size.
    const bool known = FactsKnown(*entry);
    const std::string time = known ? LocalTimeText(entry->utcTime) : "";
    return std::string("{\"size\":") +
           (known && !IsDirectory(*entry) ? std::to_string(EntrySize(*entry)) : "null") +
           ",\"time\":" + (time.empty() ? std::string("null") : JsonString(time)) + "}";
}

} // namespace

std::string JsonText(const RunEnd& end) {
    std::string json = "{";
    json += JsonMembers(end);
    return json += "}\n";
}

std::string JsonSummaryLine(const RunEnd& end) {
    // The comma belongs here because JsonMembers starts with its first member and no separator.
    std::string json = "{\"type\":\"summary\",";
    json += JsonMembers(end);
    return json += "}\n";
}

std::string JsonResultLine(const ResultLine& line) {
    const DirEntry* left = line.detail.left;
    const DirEntry* right = line.detail.right;
    // This also guards the pointers: left and right are dereferenced for "timeDifference" only
    // when both exist.
    const bool bothTimes = left != nullptr && right != nullptr && FactsKnown(*left) &&
                           FactsKnown(*right) && !(line.flags & (cfNotFound | cfIOError));
    std::string json = "{\"type\":\"result\",\"path\":" + JsonString(ScreenLine(LogText(line.rel)));
    json += ",\"status\":" + JsonString(StatusColumn(line.flags));
    json += ",\"reason\":\"" + std::string(ReasonName(line.reason.reason)) + "\"";
    json += ",\"left\":" + JsonSide(left) + ",\"right\":" + JsonSide(right);
    json += ",\"timeDifference\":" +
            (bothTimes ? std::to_string(TimeDifference(left->utcTime, right->utcTime))
                       : std::string("null"));
    // The test is whether an offset is there, not what it is, so an offset of 0 is still written
    // as a number.
    json += ",\"firstDifferentByte\":" + (line.detail.firstDifferentByte
                                              ? std::to_string(*line.detail.firstDifferentByte)
                                              : std::string("null"));
    return json + "}\n";
}

std::string JsonErrorLine(const std::string& path) {
    return "{\"type\":\"error\",\"path\":" + JsonString(ScreenLine(LogText(path))) + "}\n";
}
