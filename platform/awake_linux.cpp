#include "platform/awake.h"

#include "platform/bus_linux.h"

#include <fcntl.h>
#include <unistd.h>

// The descriptor of logind's inhibitor lock; the lock lasts until every copy of it is closed.
struct SleepBlock::Native {
    int fd = -1;
};

SleepBlock::SleepBlock() : native_(std::make_unique<Native>()) {
    BusCall call(Bus::System, "org.freedesktop.login1", "/org/freedesktop/login1",
                 "org.freedesktop.login1.Manager", "Inhibit");
    if (!call.Send("ssss", "sleep", "TALVO", "Comparing trees", "block"))
        return;
    int fd = -1;
    // The descriptor belongs to the reply, which goes with the call: keep a copy of our own.
    if (call.Read("h", &fd))
        native_->fd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

SleepBlock::~SleepBlock() {
    if (native_->fd >= 0)
        close(native_->fd);
}
