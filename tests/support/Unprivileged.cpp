/*
 * Runs a piece of a test without root's rights, so that file permissions take effect. Root hands
 * the trees to another user and forks a child, which gives up its rights and runs the body. The
 * child's text comes back through a pipe, headed by a line that says what happened. The trees keep
 * their new owner afterwards.
 */
#include "tests/support/Unprivileged.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t NobodyId = 65534;

// The child's side: drop to nobody, check that permissions now hold, run.
std::string InChild(const std::string& probe, const std::function<std::string()>& body) {
    // Groups and group id go first: after setuid the process may no longer change them.
    if (setgroups(0, nullptr) != 0 || setgid(NobodyId) != 0 || setuid(NobodyId) != 0)
        return std::string("skip\ncannot become nobody: ") + std::strerror(errno);
    int fd = open(probe.c_str(), O_RDONLY);
    if (fd >= 0) {
        close(fd);
        return "skip\npermissions do not apply to the dropped user here";
    }
    return "ran\n" + body();
}

} // namespace

UnprivilegedRun AsUnprivilegedUser(std::initializer_list<const TempTree*> trees,
                                   const std::function<std::string()>& body) {
    // Without root there are no rights to drop, so body runs in this process.
    if (geteuid() != 0)
        return {"", body()};
    TempTree probes;
    for (const TempTree* tree : trees)
        ChownTree(tree->root(), NobodyId, NobodyId);
    ChownTree(probes.root(), NobodyId, NobodyId);
    probes.file("probe", "");
    const std::string probe = probes.path("probe");
    // Mode 0 shuts out even the owner, so an open that succeeds in the child shows that
    // permissions are not enforced.
    Require(chown(probe.c_str(), NobodyId, NobodyId) == 0 && chmod(probe.c_str(), 0) == 0,
            "probe " + probe);
    const std::optional<std::string> report = InForkedChild([&] { return InChild(probe, body); });
    if (!report)
        return {"", "the unprivileged child ended without a report"};
    // InForkedChild has taken off its own "ran" line, which leaves InChild's: "ran\nran\nok"
    // arrives as "ran\nok" and gives "ok".
    const size_t end = report->find('\n');
    const std::string kind = report->substr(0, end);
    const std::string rest = end == std::string::npos ? "" : report->substr(end + 1);
    if (kind == "skip")
        return {rest, ""};
    if (kind != "ran")
        return {"", "the unprivileged child ended without a report"};
    return {"", rest};
}

std::optional<std::string> InForkedChild(const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    // Buffered output would be copied by fork and could be written twice.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const std::string report = "ran\n" + body();
        for (size_t done = 0; done < report.size();) {
            const ssize_t put = write(channel[1], report.data() + done, report.size() - done);
            if (put <= 0)
                break;
            done += static_cast<size_t>(put);
        }
        _exit(0);
    }
    // While the parent holds a write end, read would never report the end.
    close(channel[1]);
    std::string report;
    char buffer[4096];
    // Reading comes before waitpid: a child with more to say than the pipe holds would block in
    // write and never exit.
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // An empty body still sends "ran\n", so a child that died early is told from one with nothing
    // to say.
    if (!report.starts_with("ran\n") || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return report.substr(4);
}

void ChownTree(const std::string& root, unsigned uid, unsigned gid) {
    // lchown and lstat act on a link itself, so its target outside the tree keeps its owner.
    Require(lchown(root.c_str(), uid, gid) == 0, "lchown " + root);
    DIR* d = opendir(root.c_str());
    Require(d != nullptr, "opendir " + root);
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = root + "/" + name;
        struct stat st {};
        Require(lstat(path.c_str(), &st) == 0, "lstat " + path);
        if (S_ISDIR(st.st_mode))
            ChownTree(path, uid, gid);
        else
            Require(lchown(path.c_str(), uid, gid) == 0, "lchown " + path);
    }
    closedir(d);
}
