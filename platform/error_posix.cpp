/*
 * Gives an errno code's words, copied out of strerror's reusable buffer.
 */
#include "platform/IOError.h"

#include <cstring>

std::string SystemErrorText(int code) {
    return std::strerror(code);
}
