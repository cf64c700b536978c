#pragma once

#include <string>

// Walks the left tree below leftDir depth first, pairs each entry with the right entry of the
// same name, and counts, compares and logs it. relPrefix is the pair's relative path ("." at the
// top, never with a trailing separator).
void CompareTrees(const std::string& leftDir, const std::string& rightDir,
                  const std::string& relPrefix);
