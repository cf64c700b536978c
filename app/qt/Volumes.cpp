#include "app/qt/Volumes.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string_view>

namespace {

// File systems that hold no user files: kernel interfaces and the like.
constexpr std::array<std::string_view, 24> PseudoTypes = {
    "proc",      "sysfs",  "devtmpfs",    "devpts",     "securityfs", "debugfs",
    "tracefs",   "bpf",    "mqueue",      "hugetlbfs",  "pstore",     "configfs",
    "fusectl",   "autofs", "binfmt_misc", "rpc_pipefs", "nsfs",       "efivarfs",
    "selinuxfs", "cgroup", "cgroup2",     "ramfs",      "nfsd",       "rootfs"};

bool IsUnder(const std::string& path, std::string_view root) {
    if (root == "/")
        return !path.empty() && path[0] == '/';
    return path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/');
}

// What the system mounts for its own state and the kernel's interfaces, whatever the file system:
// tmpfs, and the desktop's FUSE mounts under /run/user (documents portal, gvfs). Removable media
// are mounted under /run/media and are volumes.
bool IsSystemMount(const std::string& root) {
    if (root.starts_with("/run/media/"))
        return false;
    return IsUnder(root, "/run") || IsUnder(root, "/proc") || IsUnder(root, "/sys") ||
           IsUnder(root, "/dev");
}

bool IsPseudo(const QStorageInfo& volume, const std::string& root) {
    const std::string type = volume.fileSystemType().toStdString();
    return type.starts_with("cgroup") ||
           std::find(PseudoTypes.begin(), PseudoTypes.end(), type) != PseudoTypes.end() ||
           IsSystemMount(root);
}

std::string RootOf(const QStorageInfo& info) {
    return QFile::encodeName(info.rootPath()).toStdString();
}

struct Listing {
    std::vector<Volume> volumes;
    std::set<std::string> mounts; // every mount point listed, a volume or not
};

Listing ListVolumes() {
    Listing listing;
    std::vector<Volume>& volumes = listing.volumes;
    volumes.push_back({"/", QString()});
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        const std::string root = RootOf(info);
        listing.mounts.insert(root);
        if (root == "/") {
            volumes.front().label = info.name();
            continue;
        }
        // A container's bind-mounted files (/etc/hosts and the like) are mounts but no volumes.
        if (!info.isValid() || !info.isReady() || IsPseudo(info, root) ||
            !QFileInfo(info.rootPath()).isDir())
            continue;
        const auto same = [&](const Volume& v) { return v.root == root; };
        if (std::none_of(volumes.begin(), volumes.end(), same)) // a mount point mounted over
            volumes.push_back({root, info.name()});
    }
    std::sort(volumes.begin() + 1, volumes.end(),
              [](const Volume& a, const Volume& b) { return a.root < b.root; });
    return listing;
}

std::optional<Listing> listed; // as last listed; the window thread's only

} // namespace

const std::vector<Volume>& MountedVolumes() {
    if (!listed)
        listed = ListVolumes();
    return listed->volumes;
}

const std::vector<Volume>& RescanVolumes() {
    listed = ListVolumes();
    return listed->volumes;
}

void RescanForNewMount(const std::string& dir) {
    MountedVolumes();
    const std::string mount =
        RootOf(QStorageInfo(QFile::decodeName(QByteArray::fromStdString(dir))));
    if (!mount.empty() && !listed->mounts.contains(mount))
        RescanVolumes();
}

std::string VolumeRootOf(const std::string& dir) {
    std::string best = "/";
    for (const Volume& volume : MountedVolumes())
        if (volume.root.size() > best.size() && IsUnder(dir, volume.root))
            best = volume.root;
    return best;
}
