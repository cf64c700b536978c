#pragma once

#include <stdexcept>
#include <string>

// The system's own words for one of its error codes (errno on POSIX, GetLastError on Windows).
std::string SystemErrorText(int code);

// A failed file operation that ends what it was part of: a run, a start, a list move.
// what() is what the user reads: the full path of what failed, then the operating system's own
// description of the error ("/home/ana/talvo.log: Permission denied").
class IOError : public std::runtime_error {
public:
    IOError(int code, std::string path);
    // A refusal of the program's own, in its own words, where the system found nothing wrong:
    // code() is 0, what() is the full path, then words.
    IOError(std::string path, const std::string& words);

    int code() const { return code_; }
    const std::string& path() const { return path_; }

private:
    int code_;
    std::string path_;
};
