#pragma once

// A log-file operation that must fail, and the check that it fails as the user is told.

#include "platform/IOError.h"
#include "platform/fs.h"
#include "tests/support/System.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct LogFailure {
    const char* what;
    std::string name;
    int code;
};

inline void ExpectFailure(void (*operation)(const std::string&), const LogFailure& f) {
    try {
        operation(f.name);
        ADD_FAILURE() << f.what << ": did not fail";
    } catch (const IOError& e) {
        EXPECT_EQ(e.code(), f.code) << f.what;
        EXPECT_EQ(e.path(), f.name) << f.what;
        EXPECT_EQ(e.what(), f.name.empty() ? "(an empty name): " + SystemErrorText(f.code)
                                           : FailureText(f.name, f.code))
            << f.what;
    }
}

// A log opened as a run opens it: held, locked, emptied.
inline void OpenLog(const std::string& name) {
    LogFile log(name);
    log.Lock();
    log.Empty();
}

// A log opened, and a line appended to it.
inline void AppendLine(const std::string& name) {
    LogFile log(name);
    log.Append("line\r\n");
}

} // namespace
