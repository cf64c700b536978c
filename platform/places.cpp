#include "platform/places.h"

#include "platform/path.h"
#include "platform/places_system.h"

#include <initializer_list>

namespace {

// The first of candidates that is an existing folder; "" when none is.
std::string FirstFolderThere(std::initializer_list<const std::string*> candidates) {
    for (const std::string* folder : candidates)
        if (!folder->empty() && FolderExists(*folder))
            return *folder;
    return "";
}

// Whether folder is one of the user's own: a program kept there (on the desktop, in the home)
// was started beside the user's files, and the lists stay with them.
bool IsUsersFolder(const std::string& folder, const UserFolders& user) {
    for (const std::string* own : {&user.desktop, &user.documents, &user.home})
        if (!own->empty() && SameFolder(folder, *own))
            return true;
    return false;
}

} // namespace

std::string LogsFolder() {
    const UserFolders user = TheUserFolders();
    const std::string there = FirstFolderThere({&user.desktop, &user.documents, &user.home});
    return there.empty() ? user.home : there;
}

std::string InLogsFolder(const std::string& name) {
    const std::string folder = LogsFolder();
    return folder.empty() ? name : WithSeparator(folder) + name;
}

std::string ListsStartFolder() {
    const std::string current = CurrentDirectory();
    if (current.empty() || !HoldsThisProgram(current))
        return current;
    const UserFolders user = TheUserFolders();
    if (IsUsersFolder(current, user))
        return current;
    const std::string there = FirstFolderThere({&user.documents, &user.home});
    return there.empty() ? current : there;
}
