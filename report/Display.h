#pragma once

#include <cstdint>
#include <string>

// The progress display. Callable from the worker and from the window thread alike; none of them
// waits for the screen.

// Shows the thirteen counters and, once LastIOStatus is ioStatusError, "I/O Error", as one set.
void ShowCounters();
// Shows BytesDone as a whole percentage of TotalBytes; does nothing while TotalBytes <= 0.
void UpdateGauge();
// Shows the name of the entry being handled; the empty string clears it.
void ShowCurrentName(const std::string& name);
// Moves both directory lists. A list whose directory no longer exists, or is no directory, stays
// where it was; nothing fails.
void ShowDirectories(const std::string& left, const std::string& right);
// Moves the left directory list only, as ShowDirectories does.
void ShowLeftDirectory(const std::string& dir);
// In a run that reads from the device: names a file whose bytes came from memory all the same.
void NoteReadFromMemory(const std::string& path);

// A counter as its box shows it: plain decimal, "-" for a negative value, no grouping.
std::string CounterText(int64_t value);
// done as a whole percentage of total (> 0): quotient and product each rounded to nearest in
// extended precision, then to the nearest whole number (halves to even), limited to 0..100.
int GaugePercent(int64_t done, int64_t total);
