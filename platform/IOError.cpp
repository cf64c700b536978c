#include "platform/IOError.h"

IOError::IOError(int code, std::string path)
    : std::runtime_error(SystemErrorText(code)), code_(code), path_(std::move(path)) {}
