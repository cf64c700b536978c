#pragma once

// Permissions do not stop root: what a test says of them is tried by an unprivileged user.

#include "tests/support/TempTree.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

struct UnprivilegedRun {
    std::string skip;   // why it could not run as an unprivileged user; empty when it ran
    std::string report; // what the body returned
};

// Runs body as the unprivileged user `nobody` (65534): in a forked child that has been given the
// trees and has dropped to that user, when this process is root; in this process otherwise.
// body returns what the test checks afterwards (a text, since the child's assertions would not
// reach the test); it must not use gtest's assertions itself.
UnprivilegedRun AsUnprivilegedUser(std::initializer_list<const TempTree*> trees,
                                   const std::function<std::string()>& body);

// Runs body in a forked child of this process, for what a test may do only to a process of its
// own (give up root, have mounts of its own), and gives back the text body returned; nullopt when
// the child ended without one. body must not use gtest's assertions itself. POSIX.
std::optional<std::string> InForkedChild(const std::function<std::string()>& body);

// Makes everything below root owned by uid/gid (links themselves, not their targets). POSIX.
void ChownTree(const std::string& root, unsigned uid, unsigned gid);
