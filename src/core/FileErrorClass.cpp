// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileErrorClass.h"

#include <cerrno>

namespace saffrel {

namespace {

// Sorts the errno of a failed move or delete into classes, both sharing this test for missing
// permission, a read-only file system or a file in use.
bool IsAccessError(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == EBUSY || error == ETXTBSY;
}

}  // namespace

FileErrorClass MoveErrorClass(int error) {
    if (error == EEXIST || error == ENOTEMPTY) return FileErrorClass::SameName;
    if (IsAccessError(error)) return FileErrorClass::NoAccess;
    return FileErrorClass::Other;
}

// SameName is not given here: ENOTEMPTY, a name clash for a move, is Other for a delete.
FileErrorClass DeleteErrorClass(int error) {
    return IsAccessError(error) ? FileErrorClass::NoAccess : FileErrorClass::Other;
}

}  // namespace saffrel
