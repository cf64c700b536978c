#pragma once

// Which system this build is for. The few texts that name what a system has (how talvo-check's
// help says a run is stopped) are kept side by side, one row per system, where they are used,
// and the row is picked by this: every row builds, and is tested, on every system.

enum class System {
    Linux,
    Windows,
};

extern const System ThisSystem;
