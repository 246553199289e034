// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace saffrel::cli {

// saffrel-cli info [--json] [--recursive] [--extra-formats] PATH...
// For each file named, and each file in a folder named (subfolders with --recursive, hidden entries
// skipped, in the order of the window's folder search): kind, title and artist as the list shows
// them, and the record of the reader behind them; with --extra-formats the kinds and readers of
// FLAC, Ogg, Opus, MP4, WMA and AIFF files too. Reads no settings file. Returns the exit status:
// 0, 1 when any path failed (each failure is an error entry of the output), 2 for a usage error.
int RunInfo(const QStringList& args);

}  // namespace saffrel::cli
