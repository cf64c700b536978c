#pragma once

// The console of a program started from a shell or a timer: its standard streams, whether they
// are a terminal, and the signals that ask it to stop. The same header for every system; each
// system's source says how.

#include <string>

enum class ConsoleStream {
    Output, // standard output
    Error,  // standard error
};

// What asked the program to stop, and so how it ends.
enum class ConsoleSignal {
    None,
    Interrupt,  // Ctrl-C
    Terminate,  // a request to end (SIGTERM, as a timer's stop sends it)
    HangUp,     // the terminal has gone (SIGHUP; on Windows the console window was closed)
    BrokenPipe, // standard output's reader has gone (piped into head)
};

// Makes sure that the three standard streams are open: one that the program was started without
// is given the null device, so that no file the program opens later takes its place, and writing
// to it fails. Call first.
void OpenStandardStreams();

// True when the stream is a terminal on which a line can be drawn again: a carriage return takes
// the cursor back to its start and ESC [ K clears the rest (every terminal but TERM=dumb).
bool IsTerminal(ConsoleStream stream);
// True when the stream was a terminal of any kind (a dumb one too) as the program started, so
// that what is written there is read by a person, not kept for a program. Known from
// OpenStandardStreams on.
bool OnTerminal(ConsoleStream stream);
// The width of the terminal in columns; 0 when the stream is no terminal or its width is unknown.
int TerminalColumns(ConsoleStream stream);

// Writes all of bytes to the stream. False when no one reads the stream any more (a pipe whose
// reader has gone); throws IOError, naming the stream, for any other failure. Once the terminal
// has hung up, what is for it is dropped and counts as written: no one is left to read it, and a
// write to it would fail or wait for good.
bool WriteToConsole(ConsoleStream stream, const std::string& bytes);

// From now on the first Ctrl-C, request to end or hang-up is remembered and calls onStop, which
// runs in a signal handler and may therefore only set atomic flags; a second one ends the
// program at once, as the system ends it. A signal that the program was started with ignored
// (nohup, a job started in the background) stays ignored. A write to a stream without a reader
// no longer ends the program: WriteToConsole says so instead. Where the system ends the program
// once the hang-up has been handled (Windows, when its console closes), the handler waits up to
// 5 s, the time the system gives, for the program to wind down and end itself.
void CatchStopSignals(void (*onStop)());
// The first stop signal caught since CatchStopSignals, or None.
ConsoleSignal CaughtStopSignal();

// Ends the program as the signal ends a program, so that a shell sees 128 plus the signal's
// number: 130 after Ctrl-C, 143 after a request to end, 129 after a hang-up, 141 after a closed
// pipe.
[[noreturn]] void EndAsSignalled(ConsoleSignal signal);
