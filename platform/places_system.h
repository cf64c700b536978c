#pragma once

// What each system's places source gives the choices of places.cpp.

#include <string>

// The user's folders as this system names them, whether or not they exist; "" for one it does
// not name.
struct UserFolders {
    std::string desktop;
    std::string documents;
    std::string home;
};
UserFolders TheUserFolders();

// Whether path is an existing folder, links followed.
bool FolderExists(const std::string& path);

// Whether a and b are one existing folder, by the file system's identity, so that another
// spelling of it (a link, letter case, a short name) counts too.
bool SameFolder(const std::string& a, const std::string& b);

// Whether folder is the one that holds the running program, as SameFolder tells.
bool HoldsThisProgram(const std::string& folder);
