#pragma once

// talvo-check run as a user runs it: a child process with its standard streams on pipes or on a
// pseudo-terminal, optionally as the unprivileged user, with a hook that can act on it while it
// runs (press Ctrl-C, send a signal, stop reading its output).

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Where the child's standard output and standard error go.
enum class Terminal {
    None,      // two pipes
    ErrorOnly, // standard error on a pseudo-terminal, standard output on a pipe
    Both,      // both on the same pseudo-terminal, as in an interactive shell
};

// What the hook may do to the running child.
struct Running {
    pid_t pid;
    int terminal;             // the pseudo-terminal's master side, -1 without one
    bool closeOutput = false; // set to stop reading standard output and close it
    bool hangUp = false;      // set to close the pseudo-terminal, as a terminal window closes
};

struct CheckCall {
    std::vector<std::string> args = {};
    std::string cwd = ""; // "" for the test's own
    Terminal terminal = Terminal::None;
    unsigned short columns = 80;          // the pseudo-terminal's width
    bool unprivileged = false;            // as the user nobody, when the test runs as root
    bool outputClosed = false;            // started with standard output closed
    std::vector<int> ignoredSignals = {}; // started with these signals ignored, as nohup does
    // Called after each read with what the child wrote so far: standard output, and standard
    // error or the terminal's bytes.
    std::function<void(const std::string& out, const std::string& err, Running& child)> watch =
        nullptr;
};

struct CheckResult {
    int status = -1; // as a shell shows it: the exit status, or 128 plus the signal's number
    bool signalled = false;
    std::string out;     // standard output, when it is a pipe
    std::string err;     // standard error, or with a terminal every byte written to it
    std::string screen;  // with a terminal: what it shows at the end (see Rendered)
    std::string problem; // why the child could not be run or did not end; empty when all went well
};

// Runs talvo-check to its end (or for at most a minute, then kills it).
CheckResult RunTalvoCheck(const CheckCall& call);

// True when the test runs as root, so that an unprivileged child is a different user.
bool RunningAsRoot();
// The unprivileged user and group that an unprivileged child runs as.
constexpr uid_t NobodyId = 65534;

// What a terminal shows after these bytes, line by line, without the blanks at the ends of the
// lines: CR goes back to the start of the line, ESC [ K clears the rest of it, LF starts the next.
std::string Rendered(const std::string& terminalBytes);

// text with each "\d+.\d\d s" (the seconds of a summary) made "{S} s", so it can be compared.
std::string WithoutSeconds(const std::string& text);
