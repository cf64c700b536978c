#pragma once

// The mounted volumes the drive box offers and the directory list moves between.

#include <QString>
#include <string>
#include <vector>

struct Volume {
    std::string root; // mount point as bytes, e.g. "/", "/home", "/mnt/usb"
    QString label;    // the file system's name for itself; may be empty
};

// Volumes that hold files a user keeps: ready, valid and not a pseudo file system. "/" is always
// there, first. Listing them asks every mounted file system, which a dead network mount can hang,
// so the list is made once, at first use, and again only by RescanVolumes. Window thread only.
const std::vector<Volume>& MountedVolumes();

// Lists the volumes mounted now; what MountedVolumes returns from then on.
const std::vector<Volume>& RescanVolumes();

// Lists the volumes again if dir lies on a mount that the last listing did not see: a volume
// mounted since. Reads the system's table of mounts, and asks only the file system of dir, which
// a list that has just shown dir can afford.
void RescanForNewMount(const std::string& dir);

// The root of the volume among MountedVolumes() that holds dir (the longest mount point that is
// a whole-component prefix of dir); "/" when none is longer. Asks no file system.
std::string VolumeRootOf(const std::string& dir);
