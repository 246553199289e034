// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace saffrel {

// How a failed move or delete is told: by its class, or by the error itself.
enum class FileErrorClass { SameName, NoAccess, Other };

// The class of a failed move or delete from its errno. An undo moves files back and fails in the
// classes a move does.
FileErrorClass MoveErrorClass(int error);
FileErrorClass DeleteErrorClass(int error);

}  // namespace saffrel
