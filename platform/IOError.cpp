/*
 * Composes the error's text once, at construction, from the full path and the system's or the
 * caller's words.
 */
#include "platform/IOError.h"

#include "platform/path.h"

namespace {

std::string Named(const std::string& path) {
    return path.empty() ? std::string("(an empty name)") : FullPath(path);
}

} // namespace

// The base is built first, so Named reads path before it is moved from.
IOError::IOError(int code, std::string path)
    : std::runtime_error(Named(path) + ": " + SystemErrorText(code)), code_(code),
      path_(std::move(path)) {}

IOError::IOError(std::string path, const std::string& words)
    : std::runtime_error(Named(path) + ": " + words), code_(0), path_(std::move(path)) {}
