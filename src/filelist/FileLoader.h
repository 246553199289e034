// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "core/EventPacer.h"
#include "core/Outcome.h"
#include "core/Session.h"
#include "filelist/FolderLoader.h"

namespace saffrel {

// Builds the item of one path; tests put a failing one in its place.
using FileItemMaker = std::function<FileItemResult(const QString& path, const Settings& settings)>;

// Adds one file at the end of the list. Not silent (open dialog, command line, drop): a file already
// listed is reported and the counts are refreshed at the end. Silent (reload): no duplicate test,
// no message, no refresh. A path that names no regular file is passed over without a word.
void LoadFile(Session& session, const QString& path, bool silent, Reporter& reporter,
              const FileItemMaker& make = MakeFileItem);

// The first entry's patterns from the extension filter of the settings ("*.*" when it is off).
QString OpenDialogPatterns(const Settings& settings);
// The dialog's filter list; with the extra formats on, "すべてのメディアファイル" also lists their
// extensions.
std::vector<FileFilter> OpenDialogFilters(const Settings& settings, bool extraFormats = false);

// The file-open command: the dialog starts at DirPath, which afterwards holds the chosen file.
void CmdOpenFile(Session& session, Reporter& reporter);

// Loads every listed file afresh from disk, in list order; the edits are lost and files that are
// gone drop out. Cancel keeps the items reloaded so far. Without a maker the items are those of
// MakeFileItem, the files read ahead on reader threads.
void ReloadAll(Session& session, int pumpIntervalMs = EventPacer::kDefaultIntervalMs,
               const FileItemMaker& make = {});

// The reload command: its confirmation, the reset of the main window, the reload and the pick-up
// of a pending switch of the apply mode.
void CmdReload(Session& session, Reporter& reporter, int pumpIntervalMs = EventPacer::kDefaultIntervalMs);

}  // namespace saffrel
