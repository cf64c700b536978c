/*
 * Makes one D-Bus method call over its own connection: the constructor opens the bus and builds
 * the request, Call sends it, and the destructor releases everything. A step that fails leaves its
 * pointer null, which later steps test or accept.
 */
#include "platform/bus_linux.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr uint64_t ReplyTimeoutMicroseconds = 2'000'000;

} // namespace

BusCall::BusCall(Bus bus, const char* service, const char* path, const char* interface,
                 const char* method) {
    const int opened = bus == Bus::System ? sd_bus_open_system(&bus_) : sd_bus_open_user(&bus_);
    if (opened < 0) {
        bus_ = nullptr;
        return;
    }
    if (sd_bus_message_new_method_call(bus_, &request_, service, path, interface, method) < 0)
        request_ = nullptr;
}

BusCall::~BusCall() {
    // All three calls accept null, as after a failed open.
    sd_bus_message_unref(reply_);
    sd_bus_message_unref(request_);
    sd_bus_flush_close_unref(bus_);
}

bool BusCall::Call() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int called = sd_bus_call(bus_, request_, ReplyTimeoutMicroseconds, &error, &reply_);
    sd_bus_error_free(&error);
    if (called < 0)
        reply_ = nullptr;
    return called >= 0;
}

std::vector<std::string> BusCall::ReadStrings() {
    std::vector<std::string> strings;
    char** read = nullptr;
    if (!reply_ || sd_bus_message_read_strv(reply_, &read) < 0)
        return strings;
    // The array ends with a null pointer, and both it and its strings are the caller's to free.
    for (char** s = read; s != nullptr && *s != nullptr; ++s) {
        strings.emplace_back(*s);
        free(*s);
    }
    free(read);
    return strings;
}
