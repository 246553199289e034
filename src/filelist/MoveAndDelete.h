// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/Outcome.h"
#include "core/Session.h"
#include "platform/FileSystemOps.h"

namespace saffrel {

// Moves the selected item's file, or every checked (all: every) item's file, into a folder the user
// picks, never replacing a file there. A batch stops at the first failure, which is shown with the
// failing item selected.
void MoveSelectedFile(Session& session, Reporter& reporter);
void MoveItemFiles(Session& session, bool all, Reporter& reporter);

// The trash of the desktop. 1026 when no ordinary file is at the path (a hidden name counts as none);
// 0 on success, with the path the file now has in the trash; otherwise the errno of the failure. A
// file that the trash put somewhere else is taken back through fs.
struct RecycleResult {
    int code = 0;
    QString pathInTrash;
};
RecycleResult RecycleFile(const QString& path, FileSystemOps& fs);

// Deletes the selected item's file, into the trash or for good as the settings say.
void DeleteSelectedFile(Session& session, Reporter& reporter);

}  // namespace saffrel
