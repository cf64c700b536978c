#include "platform/wholefile.h"

#include "platform/IOError.h"
#include "platform/path.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes the folder and the ones above it that are missing, private to the user as the folders
// of settings should be.
void MakeFolders(const std::string& folder) {
    if (folder.empty() || folder == "/" || folder == ".")
        return;
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0)
        return;
    MakeFolders(FolderOf(folder));
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw IOError(errno, folder);
}

// The file a link at path leads to, so that a settings file kept elsewhere through a link (as
// people keep their configuration under version control) is replaced there.
std::string FileBehindLinks(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return path;
    std::string target = real;
    std::free(real);
    return target;
}

// 0 once every byte is written, else the system's code.
int WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += static_cast<size_t>(n);
    }
    return 0;
}

} // namespace

SmallFile ReadSmallFile(const std::string& path, size_t most) {
    SmallFile file;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        file.outcome = errno == ENOENT || errno == ENOTDIR ? SmallFile::Outcome::Missing
                                                           : SmallFile::Outcome::Failed;
        file.error = errno;
        return file;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        file.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return file;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            file.error = errno;
            close(fd);
            return file;
        }
        if (n == 0)
            break;
        file.bytes.append(buffer, static_cast<size_t>(n));
        if (file.bytes.size() > most) {
            close(fd);
            file.outcome = SmallFile::Outcome::TooLarge;
            file.bytes.clear();
            return file;
        }
    }
    close(fd);
    file.outcome = SmallFile::Outcome::Read;
    return file;
}

void ReplaceFileWhole(const std::string& path, const std::string& bytes) {
    const std::string target = FileBehindLinks(path);
    const std::string folder = FolderOf(target);
    MakeFolders(folder);
    std::string temporary = target + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw IOError(errno, target);
    int error = WriteAll(fd, bytes);
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        throw IOError(error, target);
    }
    // The rename itself reaches the device with its folder.
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
}
