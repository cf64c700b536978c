#include "platform/IOError.h"

#include "platform/path.h"

namespace {

std::string Description(int code, const std::string& path) {
    return (path.empty() ? std::string("(an empty name)") : FullPath(path)) + ": " +
           SystemErrorText(code);
}

} // namespace

IOError::IOError(int code, std::string path)
    : std::runtime_error(Description(code, path)), code_(code), path_(std::move(path)) {}
