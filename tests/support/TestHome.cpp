#include "tests/support/TestHome.h"

StartedIn::StartedIn(const std::string& folder) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(FileSystemPath(folder));
}

StartedIn::~StartedIn() {
    std::error_code ignored; // the folder may have gone with its tree; nothing to do then
    std::filesystem::current_path(before_, ignored);
}
