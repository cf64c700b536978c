// The least a full compare of two trees can cost: walk the left tree, and for each regular file
// open its partner on the right, read both in 16384-byte blocks and compare them. No logs, no
// counters, no display. The benchmark measures the program against this.
//
// With --checks it also does the per-file calls that the program cannot leave out: the lookup of
// the name on the right, and the check after each open that the file is a regular file.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t BlockSize = 16384;

struct Totals {
    long files = 0;
    long different = 0;
    long unopened = 0;
    long long bytes = 0;
};

bool withChecks = false;
char leftBuffer[BlockSize];
char rightBuffer[BlockSize];

// One read per block: a regular file reads short only at its end.
ssize_t ReadBlock(int fd, char* buffer) {
    ssize_t got;
    do
        got = read(fd, buffer, BlockSize);
    while (got < 0 && errno == EINTR);
    return got;
}

bool IsRegular(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

void CompareContents(int left, int right, Totals& totals) {
    for (;;) {
        ssize_t l = ReadBlock(left, leftBuffer);
        ssize_t r = ReadBlock(right, rightBuffer);
        if (l < 0 || r < 0) {
            ++totals.unopened;
            return;
        }
        totals.bytes += l;
        if (l != r || std::memcmp(leftBuffer, rightBuffer, static_cast<size_t>(l)) != 0) {
            ++totals.different;
            return;
        }
        if (l == 0)
            return;
    }
}

void ComparePair(int leftDir, int rightDir, const char* name, Totals& totals) {
    ++totals.files;
    struct stat st {};
    if (withChecks && (rightDir < 0 || fstatat(rightDir, name, &st, 0) != 0)) {
        ++totals.unopened;
        return;
    }
    int left = openat(leftDir, name, O_RDONLY | O_CLOEXEC);
    int right = rightDir < 0 ? -1 : openat(rightDir, name, O_RDONLY | O_CLOEXEC);
    bool open = left >= 0 && right >= 0 && (!withChecks || (IsRegular(left) && IsRegular(right)));
    if (open)
        CompareContents(left, right, totals);
    else
        ++totals.unopened;
    if (left >= 0)
        close(left);
    if (right >= 0)
        close(right);
}

// leftDir and rightDir are open directories; both are closed here. rightDir may be -1.
void CompareDirs(int leftDir, int rightDir, Totals& totals) {
    DIR* listing = fdopendir(leftDir);
    if (listing == nullptr) {
        close(leftDir);
        if (rightDir >= 0)
            close(rightDir);
        return;
    }
    while (struct dirent* d = readdir(listing)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
            continue;
        struct stat st {};
        if (fstatat(leftDir, d->d_name, &st, 0) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            int subLeft = openat(leftDir, d->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            int subRight =
                rightDir < 0 ? -1 : openat(rightDir, d->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (subLeft >= 0)
                CompareDirs(subLeft, subRight, totals);
            else if (subRight >= 0)
                close(subRight);
        } else if (S_ISREG(st.st_mode)) {
            ComparePair(leftDir, rightDir, d->d_name, totals);
        }
    }
    closedir(listing);
    if (rightDir >= 0)
        close(rightDir);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--checks") == 0) {
        withChecks = true;
        ++argv;
        --argc;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: talvo-floor [--checks] LEFT RIGHT\n");
        return 2;
    }
    int left = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int right = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (left < 0) {
        std::perror(argv[1]);
        return 2;
    }
    Totals totals;
    CompareDirs(left, right, totals);
    std::printf("files %ld bytes %lld different %ld unopened %ld\n", totals.files, totals.bytes,
                totals.different, totals.unopened);
    return 0;
}
