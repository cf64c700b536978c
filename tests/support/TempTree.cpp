/*
 * Holds what is the same on every system: building paths under the root, reading files back whole,
 * and turning a failed call into an exception.
 */
#include "tests/support/TempTree.h"

#include "platform/path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fstream>
#include <sstream>
#include <stdexcept>

void Require(bool ok, const std::string& what) {
    if (!ok)
        throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::string TempTree::path(const std::string& rel) const {
    return rel.empty() ? root_ : root_ + "/" + rel;
}

std::string TempTree::walkPath(const std::string& rel) const {
    std::string walked = WithSeparator(root_);
    for (size_t start = 0; start < rel.size();) {
        // The last level has no "/" after it, so npos is cut to the size: for "a/b" the ends are 1
        // and 3, and start = 4 stops the loop.
        size_t end = std::min(rel.find('/', start), rel.size());
        walked += rel.substr(start, end - start) + PathSeparator;
        start = end + 1;
    }
    return walked;
}

std::string TempTree::read(const std::string& rel) const {
    return ReadWholeFile(path(rel));
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(FileSystemPath(path), std::ios::binary);
    // An empty file opens and gives "", so it differs from a missing one.
    if (!in)
        return "<missing>";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string AsWritten(std::string text) {
    std::replace(text.begin(), text.end(), PathSeparator, '/');
    return text;
}
