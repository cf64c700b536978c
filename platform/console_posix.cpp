#include "platform/console.h"

#include "platform/IOError.h"
#include "platform/write_posix.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Streams that were closed when the program started; they hold the null device now.
bool startedClosed[3] = {false, false, false};
// Streams that were a terminal when the program started. Kept, since once the terminal has hung
// up the system no longer says that it is one.
bool startedOnTerminal[3] = {false, false, false};

// The signals that stop a run.
constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> caughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set inside a signal handler");
std::atomic<bool> hungUp{false}; // a SIGHUP came, first or after another stop signal
static_assert(std::atomic<bool>::is_always_lock_free, "set inside a signal handler");
void (*stopCall)() = nullptr;

int Descriptor(ConsoleStream stream) {
    return stream == ConsoleStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

// The stream as a failure names it: the name Linux gives the descriptor.
const char* NameOf(ConsoleStream stream) {
    return stream == ConsoleStream::Output ? "/dev/stdout" : "/dev/stderr";
}

extern "C" void OnStopSignal(int number) {
    if (number == SIGHUP)
        hungUp = true;
    int none = 0;
    caughtSignal.compare_exchange_strong(none, number);
    stopCall();
}

int SignalNumber(ConsoleSignal signal) {
    switch (signal) {
    case ConsoleSignal::Interrupt:
        return SIGINT;
    case ConsoleSignal::Terminate:
        return SIGTERM;
    case ConsoleSignal::HangUp:
        return SIGHUP;
    case ConsoleSignal::BrokenPipe:
        return SIGPIPE;
    case ConsoleSignal::None:
        break;
    }
    return 0;
}

} // namespace

void OpenStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        startedOnTerminal[fd] = isatty(fd) == 1;
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        startedClosed[fd] = true;
        // The lowest free descriptor is this one.
        if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd)
            _exit(2);
    }
}

bool IsTerminal(ConsoleStream stream) {
    const char* term = std::getenv("TERM");
    return isatty(Descriptor(stream)) == 1 && !(term != nullptr && std::strcmp(term, "dumb") == 0);
}

bool OnTerminal(ConsoleStream stream) {
    return startedOnTerminal[Descriptor(stream)];
}

int TerminalColumns(ConsoleStream stream) {
    struct winsize size {};
    if (ioctl(Descriptor(stream), TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

bool WriteToConsole(ConsoleStream stream, const std::string& bytes) {
    const int fd = Descriptor(stream);
    if (startedClosed[fd])
        throw IOError(EBADF, NameOf(stream));
    // After a hang-up a write to the terminal fails with EIO, or, where the terminal is still
    // there but no one reads it, may wait for good.
    if (startedOnTerminal[fd] && hungUp.load())
        return true;
    const int error = WriteAll(fd, bytes);
    if (error == EPIPE)
        return false;
    if (error == EIO && startedOnTerminal[fd]) // hung up, and the signal yet to come
        return true;
    if (error != 0)
        throw IOError(error, NameOf(stream));
    return true;
}

void CatchStopSignals(void (*onStop)()) {
    stopCall = onStop;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int number : StopSignals) {
        // Whoever started the program ignored it on purpose (nohup ignores SIGHUP, a shell
        // ignores SIGINT for a job it starts in the background).
        struct sigaction started {};
        if (sigaction(number, nullptr, &started) == 0 && started.sa_handler == SIG_IGN)
            continue;
        // The first signal stops the run; with the handler reset, a second Ctrl-C or SIGTERM
        // ends the program at once. A hang-up keeps its handler: a shell whose terminal has gone
        // passes its own hang-up on to its jobs, so one closed terminal often sends two.
        action.sa_flags = SA_RESTART | (number == SIGHUP ? 0 : SA_RESETHAND);
        sigaction(number, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

ConsoleSignal CaughtStopSignal() {
    switch (caughtSignal.load()) {
    case SIGINT:
        return ConsoleSignal::Interrupt;
    case SIGTERM:
        return ConsoleSignal::Terminate;
    case SIGHUP:
        return ConsoleSignal::HangUp;
    default:
        return ConsoleSignal::None;
    }
}

void EndAsSignalled(ConsoleSignal signal) {
    const int number = SignalNumber(signal);
    if (number == 0)
        _exit(2);
    std::signal(number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, number);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(number);
    _exit(128 + number); // not reached where the signal ends the program
}
