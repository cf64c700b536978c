#pragma once

// The command line of talvo-check.

#include "engine/Run.h"
#include "platform/system.h"

#include <stdexcept>
#include <string>
#include <vector>

// What one invocation asks for.
struct CheckOptions {
    enum class Action { Check, Help, Version };
    Action action = Action::Check;
    // The run. leftDir and rightDir are the operands as given; an empty logName or errName means
    // that no file was named for that log.
    RunRequest request;
    bool json = false;      // one JSON object on standard output at the end, and no lines there
    bool jsonLines = false; // a JSON object on standard output for each line, then the summary's
    std::vector<std::string> excludeFiles; // --exclude-from: read once the command line is read
    bool quiet = false;                    // no summary and no progress line
};

// A command line that cannot be run; what() is the one line that says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments that follow the program's name. Throws UsageError.
CheckOptions ParseOptions(const std::vector<std::string>& args);

// The texts of --help (as the system names its ways to stop a run and its documentation) and
// --version.
std::string HelpText(System system = ThisSystem);
std::string VersionText();
