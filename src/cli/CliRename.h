// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace saffrel::cli {

// saffrel-cli rename [--to-title [--format FORMAT]] [--modify] [--apply] [--json] [--recursive] PATH...
// Loads the paths as the window loads them, proposes rename names (the base names, or the titles with
// --to-title, made by the stored rename-name format or by FORMAT, each passed through the modify
// rules with --modify) and prints the current and the new file name of each item. Only --apply
// touches the disk. Returns 0, 1 when a path could not be loaded or an item failed to apply, 2 for a
// usage error, a broken settings file or a refused format (then nothing is done).
int RunRename(const QStringList& args);

}  // namespace saffrel::cli
