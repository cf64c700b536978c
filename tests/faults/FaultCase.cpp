/*
 * Gives fault tests a hook into a running comparison and a way to judge the logs it leaves.
 * FaultWindow records a call through its base class, then hands it to the hook, and keeps the
 * shown names that Expand later puts into expected texts. ExpectLogs compares those texts with the
 * logs as sorted lines, and a mismatch becomes a test failure without stopping the test. The
 * builders of sockets, files and chains throw instead as soon as a system call fails.
 */
#include "tests/faults/FaultCase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// errno is read here, so nothing that may change it can stand between the failed call and this
// check.
void Check(bool ok, const std::string& what) {
    if (!ok)
        throw std::runtime_error(what + ": " + std::strerror(errno));
}

void SetDefaultTimeAt(int dirFd, const std::string& name) {
    struct timespec times[2] = {{TempTree::DefaultTime, 0}, {TempTree::DefaultTime, 0}};
    Check(utimensat(dirFd, name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0, "utimensat " + name);
}

// The search resumes behind the inserted text, so a replacement that contains from cannot loop
// forever. from must not be empty, as an empty text matches everywhere.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

void FaultWindow::Fire(const std::string& event) {
    if (onEvent)
        onEvent(event);
}

void FaultWindow::SetCounters(const CounterValues& values, bool ioError) {
    RecordingWindow::SetCounters(values, ioError);
    Fire("counters");
}

void FaultWindow::SetCurrentName(const std::string& name) {
    RecordingWindow::SetCurrentName(name);
    // Stored before the hook runs, so that a hook can already expand {1} or {2} to this name.
    names.push_back(name);
    Fire("name " + name);
}

void FaultWindow::MoveLists(const std::string& left, const std::string& right) {
    RecordingWindow::MoveLists(left, right);
    Fire("lists " + left + " " + right);
}

std::string FaultCase::Expand(const std::string& text) const {
    std::string out = text;
    ReplaceAll(out, "{L}", left.root());
    ReplaceAll(out, "{R}", right.root());
    ReplaceAll(out, "{1}", window.names.size() > 0 ? window.names[0] : "<none>");
    ReplaceAll(out, "{2}", window.names.size() > 1 ? window.names[1] : "<none>");
    return out;
}

// For "a\r\nb" it returns "a" and reports "b" as partial, since start ends at 3 of 4 bytes. Empty
// input gives no lines and no failure.
std::vector<std::string> WholeLines(const std::string& bytes, const std::string& what) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = bytes.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos)
            << what << ": a line holds a lone CR or LF: " << line;
        lines.push_back(line);
    }
    EXPECT_EQ(start, bytes.size()) << what << ": ends in a partial line: " << bytes.substr(start);
    return lines;
}

void ExpectSameLines(const std::string& actual, const std::string& expected,
                     const std::string& what) {
    std::vector<std::string> got = WholeLines(actual, what);
    std::vector<std::string> want = WholeLines(expected, what + " (expected)");
    // Both lists are sorted because binary_search below needs it; duplicates stay, so a line
    // logged twice does not match one logged once.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    if (got == want)
        return;
    std::ostringstream text;
    text << what << " differs (- expected, + actual, sorted):\n";
    for (const auto& line : want)
        if (!std::binary_search(got.begin(), got.end(), line))
            text << "- " << line << "\n";
    for (const auto& line : got)
        if (!std::binary_search(want.begin(), want.end(), line))
            text << "+ " << line << "\n";
    ADD_FAILURE() << text.str();
}

std::string Line(const std::string& text) {
    return text + "\r\n";
}

void ExpectLogs(const FaultCase& c, const std::optional<std::string>& resultLog,
                const std::optional<std::string>& errorLog) {
    for (const auto& [log, expected] :
         {std::pair{"talvo.log", resultLog}, std::pair{"talvo.err", errorLog}}) {
        std::string bytes = c.logs.read(log);
        struct stat st {};
        // A failed stat or a directory in the log's place counts as not regular, which satisfies
        // "<missing>".
        bool regular = stat(c.logs.path(log).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (expected && *expected == "<missing>")
            EXPECT_FALSE(regular) << log << " should be gone";
        else if (expected)
            ExpectSameLines(bytes, c.Expand(*expected), log);
        else if (regular)
            WholeLines(bytes, log);
    }
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // A line such as "VmRSS:   1234 kB" loses its six-character label, then stol skips the blanks
    // and stops before the unit, giving 1234.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void MakeSocket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    Check(fd >= 0, "socket");
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    Check(path.size() < sizeof address.sun_path, "socket path too long " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int bound = bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address);
    // close may overwrite errno, and the check below must report why bind failed.
    int error = errno;
    close(fd);
    errno = error;
    Check(bound == 0, "bind " + path);
}

void MakeFileAt(int dirFd, const std::string& name, const std::string& bytes) {
    int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Check(fd >= 0, "create " + name);
    Check(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
          "write " + name);
    close(fd);
    // Last, because writing would move the time again.
    SetDefaultTimeAt(dirFd, name);
}

namespace {

// levels counts the directories still to make. Each call keeps its descriptor open until the
// levels below are done, so open descriptors grow with depth.
void MakeChainBelow(int dirFd, int levels, const std::string& name,
                    const std::function<void(int)>& bottom) {
    MakeFileAt(dirFd, "f", "x");
    if (levels == 0) {
        bottom(dirFd);
        return;
    }
    Check(mkdirat(dirFd, name.c_str(), 0755) == 0, "mkdirat " + name);
    int sub = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY);
    Check(sub >= 0, "openat " + name);
    MakeChainBelow(sub, levels - 1, name, bottom);
    close(sub);
    SetDefaultTimeAt(dirFd, name); // its contents are complete: the time stays
}

} // namespace

// levels must be at least 1. With 3, this makes the first directory and MakeChainBelow gets 2, 1
// and 0, so three directories hold "f" and root gets none.
void MakeDeepChain(const std::string& root, int levels, const std::string& name,
                   const std::function<void(int dirFd)>& bottom) {
    int top = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    Check(top >= 0, "open " + root);
    Check(mkdirat(top, name.c_str(), 0755) == 0, "mkdirat " + name);
    int sub = openat(top, name.c_str(), O_RDONLY | O_DIRECTORY);
    Check(sub >= 0, "openat " + name);
    MakeChainBelow(sub, levels - 1, name, bottom);
    close(sub);
    SetDefaultTimeAt(top, name);
    close(top);
}

void ChownTree(const std::string& root, uid_t uid, gid_t gid) {
    Check(lchown(root.c_str(), uid, gid) == 0, "lchown " + root);
    DIR* d = opendir(root.c_str());
    Check(d != nullptr, "opendir " + root);
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = root + "/" + name;
        struct stat st {};
        Check(lstat(path.c_str(), &st) == 0, "lstat " + path);
        // The type comes from lstat, so a link to a directory is changed itself and never walked
        // into.
        if (S_ISDIR(st.st_mode))
            ChownTree(path, uid, gid);
        else
            Check(lchown(path.c_str(), uid, gid) == 0, "lchown " + path);
    }
    closedir(d);
}
