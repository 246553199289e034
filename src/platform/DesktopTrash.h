// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saffrel {

// The trash of the user's home: "Trash" in the data folder ($XDG_DATA_HOME, else ~/.local/share).
QString HomeTrashFolder();

// Makes the home trash with its "files" and "info" folders, and the data folder on the way, each
// folder made here private (0700). A fresh account has no data folder, and a trash move would then
// go somewhere else. 0 or the errno of the failure.
int MakeHomeTrash();

// True when the path names an entry of a trash's "files" folder: the home trash, or a volume's
// ".Trash-UID" or ".Trash/UID" folder of this user.
bool IsInTrashFolder(const QString& path);

}  // namespace saffrel
