#include "report/Display.h"

#include "core/Counters.h"
#include "report/ReportWindow.h"

#include <charconv>
#include <cmath>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "GaugePercent rounds in the 80-bit extended format (64-bit significand); on this "
              "target long double is another format, so give GaugePercent an exact integer form");

void ShowCounters() {
    ActiveWindow->SetCounters(CurrentCounterValues(),
                              RunState.LastIOStatus.load(std::memory_order_relaxed) ==
                                  ioStatusError);
}

void UpdateGauge() {
    int64_t total = RunState.TotalBytes;
    if (total <= 0)
        return;
    ActiveWindow->SetGaugeProgress(GaugePercent(RunState.BytesDone, total));
}

void ShowCurrentName(const std::string& name) {
    ActiveWindow->SetCurrentName(name);
}

// Nothing is checked here: a directory that has gone by the time a list would show it leaves
// that list where it was (the window's part), and the run goes on. Looking a deep directory up
// by its full path here, twice per directory walked, would cost more than the walk.
void ShowDirectories(const std::string& left, const std::string& right) {
    ActiveWindow->MoveLists(left, right);
}

void ShowLeftDirectory(const std::string& dir) {
    ActiveWindow->MoveLeftList(dir);
}

void NoteReadFromMemory(const std::string& path) {
    ActiveWindow->FileReadFromMemory(path);
}

std::string CounterText(int64_t value) {
    char text[24];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

int GaugePercent(int64_t done, int64_t total) {
    long double quotient = static_cast<long double>(done) / static_cast<long double>(total);
    long double percent =
        std::nearbyint(quotient * 100.0L); // the default mode rounds halves to even
    if (percent < 0)
        return 0;
    if (percent > 100)
        return 100;
    return static_cast<int>(percent);
}
