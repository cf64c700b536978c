#pragma once

// Why a result line was written: one reason for each line, from what the comparison found. The
// reasons change no line; they tell a user which differences a copy could not help (times in
// steps, another zone, names the right side cannot hold) and which are real.

#include "core/CompareFlags.h"
#include "core/TimeRules.h"

#include <cstddef>
#include <cstdint>
#include <optional>

enum class Reason {
    HourShift,      // the times differ by whole hours, or by a listed shift, within 2 s
    TimeStep,       // the times differ by at most 2 s: a file system's step or rounding
    Time,           // the times differ otherwise
    Size,           // the sizes differ
    Contents,       // same size, other contents
    Missing,        // no partner on the right
    Case,           // no partner, but a right name differs from it only in letter case
    NormalForm,     // no partner, but a right name is the same in another Unicode normal form
    UnstorableName, // no partner, and FAT, exFAT or NTFS could not hold the name
    Extra,          // an entry only on the right
    IoError,        // the pair could not be read
};
inline constexpr size_t ReasonCount = 11;

// The reason as the summary and the JSON name it: "hour-shift", "time-step", ...
const char* ReasonName(Reason reason);

// What the walk found for a name with no exact partner on the right.
enum class NoPartner {
    Absent,          // nothing like it
    OtherCase,       // one right name differs from it only in letter case
    OtherNormalForm, // one right name is the same in another Unicode normal form
    Unstorable,      // FAT, exFAT or NTFS cannot hold the name (WhyUnstorable)
};

// What the comparison found for one line.
struct LineFacts {
    CompareFlags flags = 0;                  // the line's bits, as logged
    bool extra = false;                      // an entry only on the right
    int64_t leftUtc = 0;                     // the two times, whole seconds since 1970 UTC;
    int64_t rightUtc = 0;                    //   read only with a time bit
    NoPartner noPartner = NoPartner::Absent; // with cfNotFound: what the walk found instead
};

struct LineReason {
    Reason reason = Reason::Time;
    int64_t shiftSeconds = 0; // for HourShift: the step the two times lie apart, in seconds
    bool operator==(const LineReason&) const = default;
};

// Time reasons count a step this close as the step itself: FAT keeps times in 2-second steps,
// and a copy may round either way.
inline constexpr int64_t TimeStepSeconds = 2;

// The reason of the line these facts write, none when they write no line. The first that applies
// of: io-error (nothing else was found out); extra; for a missing name what the walk found
// (case, normal-form, unstorable-name, else missing); size, then contents (real differences,
// whatever the times say); and last the time, by the difference D = left minus right:
// time-step when |D| <= 2 s, hour-shift when |D| is within 2 s of 1 to 14 whole hours or of a
// shift the rules list, else time.
std::optional<LineReason> ReasonFor(const LineFacts& facts, const TimeRules& rules);
