#pragma once

#include <string>
#include <vector>

// talvo-check: one comparison run from a shell or a timer, from the arguments that follow the
// program's name to the exit status.
int RunCheck(const std::vector<std::string>& args);
