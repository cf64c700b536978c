#pragma once

// What a directory lists, in the order the file system gives its entries: the order a walk
// meets them in. Read with readdir, independently of the program's own listing.

#include <map>
#include <string>
#include <vector>

// The names dir lists, "." and ".." left out.
std::vector<std::string> ListedNamesWithoutDots(const std::string& dir);

// The lines of a log for dir's top entries, in the order the file system lists them: each name
// of lines that the listing yields contributes its line.
std::string InListingOrder(const std::string& dir, const std::map<std::string, std::string>& lines);

// The first name dir lists, which may be "." or ".."; "" if dir cannot be listed.
std::string FirstListedWithDots(const std::string& dir);

// True for "." and "..".
bool IsDot(const std::string& name);
