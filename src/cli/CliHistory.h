// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace saffrel::cli {

// saffrel-cli history [--json]
// Lists the batches of the change history, newest first. Reads the history file only when there is
// one (it never makes one). Returns 0, 1 when the history cannot be read, 2 for a usage error.
int RunHistory(const QStringList& args);

// saffrel-cli undo [--dry-run] [--json] [BATCH]
// Undoes the newest batch that is not undone yet, or the batch named, and prints what became of
// each of its changes. Returns 0, 1 when a file could not go back (the others did), the batch was
// refused or there is nothing to undo, 2 for a usage error.
int RunUndo(const QStringList& args);

}  // namespace saffrel::cli
