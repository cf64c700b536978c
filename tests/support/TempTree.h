#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A directory tree in a fresh temporary folder, removed again at the end.
// Paths given to its methods are relative to the root, with "/" between levels; the paths it
// gives back have "/" too (Windows takes it as well as "\"), so that what a test expects reads
// the same on every system (see AsWritten).
class TempTree {
public:
    // A fixed time for entries made without one: 2020-06-01 12:00:00 UTC.
    static constexpr time_t DefaultTime = 1591012800;

    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return root_; }
    // root()/rel, or root() itself for an empty rel.
    std::string path(const std::string& rel) const;
    // The directory rel as a walk from root() names it (Directory::path()): the system's
    // separator after the root and after each level.
    std::string walkPath(const std::string& rel) const;

    // Each of these keeps the time of the directory it creates an entry in, so that times stay
    // exactly as the test set them.
    void dir(const std::string& rel, time_t mtime = DefaultTime);
    void file(const std::string& rel, const std::string& bytes, time_t mtime = DefaultTime);
    // An entry that no comparison can open: a FIFO on POSIX; on Windows, which has none, an empty
    // file that another program holds open without sharing (the lock holder, started once per
    // test program), until the tree is removed.
    void fifo(const std::string& rel);
    // An entry listed with the size of bytes and the time mtime that no comparison can open: on
    // POSIX a dangling link whose target's name is bytes (a link lists as itself where its target
    // cannot be reached); on Windows a file of those bytes that another program holds open
    // without sharing, as fifo's.
    void unopenable(const std::string& rel, const std::string& bytes, time_t mtime = DefaultTime);
    // A symbolic link to target. Throws where the system makes none (Wine: see LinksCanBeMade).
    void symlink(const std::string& rel, const std::string& target);
    // A file of size bytes that takes no room on disk: all zeros, or ending in lastByte. Its time
    // is DefaultTime.
    void sparse(const std::string& rel, long long size, std::optional<char> lastByte = {});
    void setTime(const std::string& rel, time_t mtime);

    std::string read(const std::string& rel) const;

private:
    // Runs make(), then gives the parent of rel back its time.
    template <class F> void keepParentTime(const std::string& rel, F make);

    std::string root_;
    std::vector<std::string> locked_; // Windows: the files the lock holder holds for this tree
};

// Throws, with what and the system's words for errno, unless ok: for the calls that build a tree.
void Require(bool ok, const std::string& what);

// The path as the standard library's file system calls take it: bytes on POSIX, UTF-8 read as
// UTF-16 on Windows.
std::filesystem::path FileSystemPath(const std::string& path);

// text with the system's separator read as "/": what the program wrote or showed, as a test on
// any system expects it.
std::string AsWritten(std::string text);

// The whole contents of a file, or "<missing>".
std::string ReadWholeFile(const std::string& path);
