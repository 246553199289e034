#pragma once

#include <QStringList>

namespace saffrel::cli {

// saffrel-cli info [--json] [--recursive] PATH...
// For each file named, and each file in a folder named (subfolders with --recursive, hidden entries
// skipped): kind, title and artist as the list shows them, and the record of the reader behind them.
// Returns the exit status: 0, 1 when any path failed, 2 for a usage error.
int RunInfo(const QStringList& args);

}  // namespace saffrel::cli
