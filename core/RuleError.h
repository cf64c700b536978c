#pragma once

// A rule that cannot be used as given: a value out of range, a pattern that cannot be read.
// what() is the one line that says which and why, for the user as it stands (the command line
// shows it as its usage error).

#include <stdexcept>

class RuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
