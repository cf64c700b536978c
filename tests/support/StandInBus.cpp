#include "tests/support/StandInBus.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Starts argv[0] with argv, its standard error into the file named errors.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& errors) {
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Both children append to the same file. O_CLOEXEC closes this descriptor at exec, while
        // the copy that dup2 makes as 2 stays open.
        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0)
            dup2(fd, 2);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when exec failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which notices the failure only when its wait runs out.
        _exit(127);
    }
    return pid;
}

void End(pid_t pid) {
    // A pid of -1 marks a child that is not running; kill(-1) would signal every process this one
    // may signal.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

template <class Ready> bool WaitUntil(Ready ready) {
    for (auto until = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(5ms))
        if (ready())
            return true;
    // One last look, for a condition that came true during the final sleep.
    return ready();
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

StandInBus::StandInBus(Service service) {
    char folder[] = "/tmp/talvo-bus-XXXXXX";
    if (!mkdtemp(folder))
        throw std::runtime_error("mkdtemp failed");
    folder_ = folder;
    const std::string socket = folder_ + "/bus";
    address_ = "unix:path=" + socket;
    std::ofstream(folder_ + "/bus.conf") << R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>)" << address_ << R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";
    daemon_ = Spawn({"dbus-daemon", "--nofork", "--config-file=" + folder_ + "/bus.conf"},
                    folder_ + "/errors");
    if (!WaitUntil([&] { return std::filesystem::exists(socket); }))
        Fail("dbus-daemon did not start");

    const bool login1 = service == Service::Login1;
    variable_ = login1 ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS";
    // The value is copied before setenv, which may invalidate the pointer.
    if (const char* value = std::getenv(variable_.c_str())) {
        hadBefore_ = true;
        before_ = value;
    }
    setenv(variable_.c_str(), address_.c_str(), 1);
    // Debian's own Python, which python3-dbus is for, whatever else may be first on the PATH.
    const char* mode = login1                                   ? "login1"
                       : service == Service::PlainNotifications ? "plain-notifications"
                                                                : "notifications";
    standIn_ = Spawn({"/usr/bin/python3", TALVO_BUS_STANDIN, mode, folder_ + "/record"},
                     folder_ + "/errors");
    if (!WaitUntil([&] { return !Lines(folder_ + "/record").empty(); }))
        Fail("the stand-in did not take its name");
}

StandInBus::~StandInBus() {
    Stop();
}

// A constructor that throws gets no destructor call, so Stop has to run here first.
void StandInBus::Fail(const char* what) {
    Stop();
    throw std::runtime_error(what);
}

void StandInBus::Stop() {
    End(standIn_);
    End(daemon_);
    standIn_ = daemon_ = -1;
    // An empty variable_ means the start failed before the variable was chosen, so the environment
    // is left as it is.
    if (hadBefore_)
        setenv(variable_.c_str(), before_.c_str(), 1);
    else if (!variable_.empty())
        unsetenv(variable_.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> StandInBus::Events() const {
    std::vector<std::string> events = Lines(folder_ + "/record");
    std::erase(events, "ready");
    return events;
}

std::vector<std::string>
StandInBus::EventsOnceThey(const std::vector<std::string>& expected) const {
    // The outcome of the wait is dropped: after 10 s without a match the caller gets the events as
    // they stand, to show in its failure.
    WaitUntil([&] { return Events() == expected; });
    return Events();
}

int StandInBus::LocksHeld() const {
    int held = 0;
    // Two "inhibit " lines and one "released " line give 1; other events add 0.
    for (const std::string& event : Events())
        held += event.starts_with("inhibit ") ? 1 : event.starts_with("released ") ? -1 : 0;
    return held;
}

std::string NoBusAddress() {
    return "unix:path=/nonexistent/talvo-no-bus";
}
