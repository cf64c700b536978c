#include "platform/console.h"

#include "platform/IOError.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Streams that were closed when the program started; they hold the null device now.
bool startedClosed[2] = {false, false};

// Streams that were a console when the program started.
bool startedOnConsole[2] = {false, false};

std::atomic<int> caught{0};      // a ConsoleSignal
std::atomic<bool> hungUp{false}; // the console has closed, first or after another stop
void (*stopCall)() = nullptr;

// Windows ends a console program as soon as its handler of a close, log-off or shut-down
// returns, and 5 s into it at the latest: the time a run has to wind down.
constexpr DWORD WindDownPatience = 5000;

DWORD HandleNumber(ConsoleStream stream) {
    return stream == ConsoleStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
}

size_t Index(ConsoleStream stream) {
    return stream == ConsoleStream::Output ? 0 : 1;
}

const char* NameOf(ConsoleStream stream) {
    return stream == ConsoleStream::Output ? "(standard output)" : "(standard error)";
}

ConsoleSignal SignalOf(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        return ConsoleSignal::Interrupt;
    case CTRL_CLOSE_EVENT:
        return ConsoleSignal::HangUp;
    default: // log-off, shut-down
        return ConsoleSignal::Terminate;
    }
}

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    const ConsoleSignal signal = SignalOf(event);
    if (signal == ConsoleSignal::HangUp)
        hungUp = true;
    int none = static_cast<int>(ConsoleSignal::None);
    if (!caught.compare_exchange_strong(none, static_cast<int>(signal)) &&
        signal == ConsoleSignal::Interrupt)
        return FALSE; // a second Ctrl-C: the system ends the program at once
    stopCall();
    // The program is ended as soon as this returns from a close, log-off or shut-down: wait, so
    // that the run can wind down and the main thread end the program itself.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        Sleep(WindDownPatience);
    return TRUE;
}

} // namespace

void OpenStandardStreams() {
    const DWORD numbers[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (size_t i = 0; i < 3; ++i) {
        const HANDLE h = GetStdHandle(numbers[i]);
        DWORD mode = 0;
        if (i > 0)
            startedOnConsole[i - 1] = GetFileType(h) == FILE_TYPE_CHAR && GetConsoleMode(h, &mode);
        if (h != nullptr && h != INVALID_HANDLE_VALUE)
            continue;
        if (i > 0)
            startedClosed[i - 1] = true;
        const HANDLE null =
            CreateFileW(L"NUL", i == 0 ? GENERIC_READ : GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        SetStdHandle(numbers[i], null);
    }
    // The lines are UTF-8, as inside the program.
    SetConsoleOutputCP(CP_UTF8);
}

bool IsTerminal(ConsoleStream stream) {
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strcmp(term, "dumb") == 0)
        return false;
    const HANDLE h = GetStdHandle(HandleNumber(stream));
    DWORD mode = 0;
    if (GetFileType(h) != FILE_TYPE_CHAR || !GetConsoleMode(h, &mode))
        return false;
    // A line is drawn again with a carriage return and ESC [ K, which the console takes once it
    // processes terminal sequences.
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           SetConsoleMode(h, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool OnTerminal(ConsoleStream stream) {
    return startedOnConsole[Index(stream)];
}

int TerminalColumns(ConsoleStream stream) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(HandleNumber(stream)), &info))
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

bool WriteToConsole(ConsoleStream stream, const std::string& bytes) {
    if (startedClosed[Index(stream)])
        throw IOError(ERROR_INVALID_HANDLE, NameOf(stream));
    if (startedOnConsole[Index(stream)] && hungUp.load())
        return true; // the console has gone, and what was for it with it
    const HANDLE h = GetStdHandle(HandleNumber(stream));
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) {
            const DWORD error = GetLastError();
            // No reader any more: Windows says "the pipe is being closed", Wine, for a pipe of
            // its host, "not connected".
            if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ||
                error == ERROR_PIPE_NOT_CONNECTED)
                return false;
            throw IOError(static_cast<int>(error), NameOf(stream));
        }
        done += written;
    }
    return true;
}

void CatchStopSignals(void (*onStop)()) {
    stopCall = onStop;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

ConsoleSignal CaughtStopSignal() {
    return static_cast<ConsoleSignal>(caught.load());
}

void EndAsSignalled(ConsoleSignal signal) {
    // The statuses a POSIX shell shows for the same ends, so that scripts read them alike.
    switch (signal) {
    case ConsoleSignal::Interrupt:
        ExitProcess(130);
    case ConsoleSignal::Terminate:
        ExitProcess(143);
    case ConsoleSignal::HangUp:
        ExitProcess(129);
    case ConsoleSignal::BrokenPipe:
        ExitProcess(141);
    case ConsoleSignal::None:
        break;
    }
    ExitProcess(2);
}
