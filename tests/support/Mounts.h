#pragma once

// A second volume made on demand: mounts that only this process sees and that go away with it.

#include <string>

// Gives this process mounts of its own, so that a test can mount a volume that nobody else sees.
// Needs root, and a process that has no second thread yet; without it MountedTmpfs cannot be used.
void EnterPrivateMountNamespace();
bool HavePrivateMounts();

// A fresh tmpfs of the given size (as mount's size= takes it) mounted on an existing empty
// directory for the life of the object.
class MountedTmpfs {
public:
    explicit MountedTmpfs(const std::string& dir, const std::string& size = "1m");
    ~MountedTmpfs();
    MountedTmpfs(const MountedTmpfs&) = delete;
    MountedTmpfs& operator=(const MountedTmpfs&) = delete;

private:
    std::string dir_;
};

// A directory bind-mounted on another existing one for the life of the object.
class BoundDirectory {
public:
    BoundDirectory(const std::string& dir, const std::string& onto);
    ~BoundDirectory();
    BoundDirectory(const BoundDirectory&) = delete;
    BoundDirectory& operator=(const BoundDirectory&) = delete;

private:
    std::string onto_;
};
