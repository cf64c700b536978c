#include "tests/support/Unprivileged.h"

// Windows' permissions are no mode bits that a child dropped to `nobody` would meet: the rows
// that need one are not made here.
UnprivilegedRun AsUnprivilegedUser(std::initializer_list<const TempTree*>,
                                   const std::function<std::string()>&) {
    return {"no unprivileged user on Windows", ""};
}
