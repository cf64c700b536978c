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

    int code() const { return code_; }
    const std::string& path() const { return path_; }

private:
    int code_;
    std::string path_;
};
