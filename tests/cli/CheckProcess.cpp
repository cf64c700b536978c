/*
 * Runs talvo-check as a child with its streams on pipes or a pseudo-terminal and gathers what it
 * writes until both streams end. The argument and environment arrays are built before the fork,
 * because the child may not allocate memory between fork and exec. One poll loop in the parent
 * then reads, calls the watch hook and carries out what the hook asked for through Running. At the
 * end the wait status becomes a shell's number, and a terminal's bytes are rendered into the
 * screen they leave.
 */
#include "tests/cli/CheckProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr auto Patience = std::chrono::seconds(60);

// The environment of the child: this one, with a terminal type that draws.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    // The inherited TERM is left out, so that the one added below is the only one the child finds.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "TERM=", 5) != 0)
            env.emplace_back(*e);
    env.emplace_back("TERM=xterm");
    return env;
}

// The null-terminated array that exec expects. The pointers lead into strings, which must outlive
// them and stay unchanged.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The child's side, between fork and exec: only calls that are safe there.
[[noreturn]] void BecomeCheck(const CheckCall& call, int program, int outWrite, int errWrite,
                              char** argv, char** envp) {
    // forkpty has already put all three streams on the terminal, so ErrorOnly needs just this one
    // moved back to a pipe. Copies made by dup2 do not inherit close-on-exec and so survive the
    // exec.
    if (call.terminal != Terminal::Both)
        dup2(outWrite, STDOUT_FILENO);
    if (call.terminal == Terminal::None) {
        dup2(errWrite, STDERR_FILENO);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
    }
    if (call.outputClosed)
        close(STDOUT_FILENO);
    // An ignored signal stays ignored across exec.
    for (int number : call.ignoredSignals) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(number, &ignore, nullptr);
    }
    if (!call.cwd.empty() && chdir(call.cwd.c_str()) != 0)
        _exit(126);
    // setuid comes last: once root is given up, the groups could no longer be changed.
    if (call.unprivileged && RunningAsRoot() &&
        (setgroups(0, nullptr) != 0 || setgid(NobodyId) != 0 || setuid(NobodyId) != 0))
        _exit(125);
    // By descriptor: the unprivileged user may not be able to reach the build folder by its path.
    fexecve(program, argv, envp);
    // Reached only when fexecve fails. _exit, unlike exit, does not flush the stdio buffers copied
    // from the parent.
    _exit(127);
}

// Appends what fd has to text; false once it has no more (end of file, or EIO on a terminal
// whose other side has gone).
bool ReadSome(int fd, std::string& text) {
    char buffer[65536];
    ssize_t got = read(fd, buffer, sizeof buffer);
    // An interrupted read is not the end, so the caller polls again.
    if (got < 0 && errno == EINTR)
        return true;
    if (got <= 0)
        return false;
    text.append(buffer, static_cast<size_t>(got));
    return true;
}

} // namespace

bool RunningAsRoot() {
    return geteuid() == 0;
}

CheckResult RunTalvoCheck(const CheckCall& call) {
    CheckResult result;
    std::vector<std::string> args = {TALVO_CHECK_PATH};
    args.insert(args.end(), call.args.begin(), call.args.end());
    std::vector<std::string> env = ChildEnvironment();
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);
    int out[2], err[2];
    // Close-on-exec keeps the original descriptors out of talvo-check. If it held a copy of the
    // read end, closing the parent's would not break the pipe.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        result.problem = "no pipe";
        return result;
    }
    const int program = open(TALVO_CHECK_PATH, O_RDONLY | O_CLOEXEC);
    Running child{-1, -1};
    if (call.terminal == Terminal::None) {
        child.pid = fork();
    } else {
        struct winsize size {};
        size.ws_row = 24;
        size.ws_col = call.columns;
        child.pid = forkpty(&child.terminal, nullptr, nullptr, &size);
    }
    if (child.pid == 0)
        BecomeCheck(call, program, out[1], err[1], argv.data(), envp.data());
    close(program);
    // The parent's write ends must go, or its reads would never see end of file.
    close(out[1]);
    close(err[1]);
    if (call.terminal != Terminal::None) {
        close(err[0]);
        err[0] = -1;
    }
    if (call.terminal == Terminal::Both) {
        close(out[0]);
        out[0] = -1;
    }
    if (child.pid < 0) {
        result.problem = std::string("cannot start the child: ") + std::strerror(errno);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + Patience;
    int outFd = out[0];
    int errFd = child.terminal >= 0 ? child.terminal : err[0];
    while (outFd >= 0 || errFd >= 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child.pid, SIGKILL);
            result.problem = "talvo-check did not end within a minute";
            break;
        }
        // poll skips a negative descriptor, so a stream that has ended needs no special case. The
        // 100 ms limit lets the deadline and the hook have their turn while the child is silent.
        struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        if (poll(fds, 2, 100) < 0 && errno != EINTR)
            break;
        for (auto [fd, text] : {std::pair{&outFd, &result.out}, std::pair{&errFd, &result.err}}) {
            const int index = fd == &outFd ? 0 : 1;
            // A hang-up can be reported without POLLIN, and only a read then shows that the stream
            // is over.
            if (*fd >= 0 && (fds[index].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
                !ReadSome(*fd, *text)) {
                close(*fd);
                *fd = -1;
            }
        }
        if (call.watch)
            call.watch(result.out, result.err, child);
        if (child.closeOutput && outFd >= 0) {
            close(outFd);
            outFd = -1;
        }
        // errFd is already -1 if the loop above closed the terminal, so it is not closed twice.
        if (child.hangUp && child.terminal >= 0 && errFd == child.terminal) { // it hangs up
            close(child.terminal);
            child.terminal = errFd = -1;
        }
    }
    int status = 0;
    waitpid(child.pid, &status, 0);
    result.signalled = WIFSIGNALED(status);
    // A child killed by SIGINT, signal 2, gives 130.
    result.status = result.signalled ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    // These are the statuses with which BecomeCheck reports a failed step.
    if (!result.signalled && (result.status == 125 || result.status == 126 || result.status == 127))
        result.problem =
            "the child could not become talvo-check (status " + std::to_string(result.status) + ")";
    if (call.terminal != Terminal::None)
        result.screen = Rendered(result.err);
    return result;
}

// For example "abc\rx" gives "xbc", and ESC [ K after it cuts the line to "x". LF moves down but
// keeps the column, so "ab\ncd" shows cd below and to the right of ab.
std::string Rendered(const std::string& bytes) {
    std::vector<std::string> lines(1);
    size_t row = 0, column = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            if (++row == lines.size())
                lines.emplace_back();
        } else if (c == '\x1b' && bytes.compare(i, 3, "\x1b[K") == 0) {
            if (lines[row].size() > column)
                lines[row].resize(column);
            // With the loop's own step this passes all three bytes of the sequence.
            i += 2;
        } else {
            std::string& line = lines[row];
            if (line.size() <= column)
                line.resize(column + 1, ' ');
            line[column++] = c;
        }
    }
    std::string screen;
    for (std::string& line : lines) {
        // For a blank line find_last_not_of gives npos, and npos + 1 is 0, so the whole line is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        screen += line + "\n";
    }
    while (screen.size() >= 2 && screen.ends_with("\n\n"))
        screen.pop_back();
    return screen == "\n" ? "" : screen;
}

std::string WithoutSeconds(const std::string& text) {
    static const std::regex seconds("[0-9]+\\.[0-9][0-9] s");
    return std::regex_replace(text, seconds, "{S} s");
}
