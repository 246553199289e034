// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include "platform/FileSystemOps.h"
#include "platform/SafeRename.h"

namespace saffrel {

// Moves the file from to the path to, never replacing a file there. Within one file system it is
// SafeRename. Across file systems the file is copied into ".saffrel-move-…" in the destination
// folder, flushed to disk, given its final name the same never-replacing way, with its mode and
// times, and only then removed at the source. On failure the source stays as it was and no copy is
// left behind: at every moment the file is under its old name or its new one, never under both or
// neither (unless strandedAt says otherwise, as SafeRename does). A source that another program
// writes into while it is copied stays where it is, with the copy removed, and the move answers
// EBUSY: the copy would lack what that program wrote.
RenameResult SafeMove(const QByteArray& from, const QByteArray& to, FileSystemOps& fs);

}  // namespace saffrel
