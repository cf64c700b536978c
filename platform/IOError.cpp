#include "platform/IOError.h"

#include <cstring>

IOError::IOError(int code, std::string path)
    : std::runtime_error(std::strerror(code)), code_(code), path_(std::move(path)) {}
