#include "cli/Summary.h"

#include "core/Utf8.h"
#include "report/Display.h"

#include <cstdio>

namespace {

constexpr int JsonFormat = 1;

std::string Seconds(double seconds, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, seconds);
    return text;
}

// "1 result line", "2 result lines".
std::string Count(long long n, const std::string& what) {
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
        caption.resize(width + 1, ' ');
        text += caption + CounterText(end.counters[BoxIndex(counter)]) + "\n";
    }
    for (const std::string& log : end.skippedLogs)
        text += "Skipped " + log + ": a log of this run.\n";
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

std::string JsonText(const RunEnd& end) {
    const char* outcomes[] = {"completed", "stopped", "failed"};
    const RunRequest& r = end.request;
    const auto flag = [](bool on) { return on ? "true" : "false"; };
    std::string json = "{\"format\":" + std::to_string(JsonFormat);
    json += ",\"outcome\":\"" + std::string(outcomes[static_cast<int>(end.outcome)]) + "\"";
    json += ",\"left\":" + JsonString(r.leftDir) + ",\"right\":" + JsonString(r.rightDir);
    json += std::string(",\"mode\":\"") + (r.mode == CompareMode::Quick ? "quick" : "full") + "\"";
    json += std::string(",\"countFirst\":") + flag(r.countFirst);
    json += std::string(",\"ignoreDirTimes\":") + flag(r.rules.ignoreDirTimes);
    json += ",\"jobs\":" + (r.threads > 0 ? std::to_string(r.threads) : std::string("null"));
    json += std::string(",\"fromDisk\":") + flag(r.fromDisk);
    json += ",\"seconds\":" + Seconds(end.seconds, "%.3f");
    json += ",\"resultLines\":" + std::to_string(end.resultLines);
    json += ",\"errorLines\":" + std::to_string(end.errorLines);
    json += ",\"readFromMemory\":" +
            (r.fromDisk ? std::to_string(end.readFromMemory) : std::string("null"));
    json += ",\"exitStatus\":" + std::to_string(end.exitStatus);
    json += ",\"failure\":" +
            (end.outcome == Outcome::Failed ? JsonString(end.failure) : std::string("null"));
    json += ",\"counters\":{";
    for (const CounterInfo& counter : CounterTable) {
        json += std::string(&counter == CounterTable ? "" : ",") + "\"" + counter.name +
                "\":" + CounterText(end.counters[BoxIndex(counter)]);
    }
    json += "},\"skippedLogs\":[";
    for (const std::string& log : end.skippedLogs)
        json += std::string(&log == end.skippedLogs.data() ? "" : ",") + JsonString(log);
    return json + "]}\n";
}
