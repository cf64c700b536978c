#pragma once

#include <string>
#include <vector>

// The program's arguments after its own name, as the program's bytes: as given on POSIX, from
// the wide command line in UTF-8 on Windows (whose narrow argv loses what the code page lacks).
std::vector<std::string> ProgramArguments(int argc, char** argv);
