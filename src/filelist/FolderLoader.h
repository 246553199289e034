#pragma once

#include <QString>
#include <optional>

#include "filelist/EventPacer.h"
#include "filelist/FileItem.h"
#include "filelist/Session.h"
#include "mediainfo/basMediaInfo.h"

namespace saffrel {

// "ICONKEY" and the icon name of the file's MIME type, judged from its name alone.
QString IconKeyForFile(const QString& path);

// True for a path inside a desktop trash folder (the home trash and the per-volume .Trash and
// .Trash-UID folders); such files never enter the list.
bool IsTrashPath(const QString& path);

// The item for one path as a load adds it, or the error that keeps it out (the file cannot be
// measured, or its reader passed a read failure on).
struct FileItemResult {
    std::optional<FileItem> item;
    ReadError error;
};
FileItemResult MakeFileItem(const QString& path, const Settings& settings);

// Appends the item of one path to the list; the error when it could not be built.
std::optional<ReadError> AddFile(Session& session, const QString& path);

// Fills the list from a folder: with showDialog the folder dialog picks it and the interactive checks
// run; without, DirPath names it and only failures are reported. Window events run at most every
// pumpIntervalMs while the work goes on.
void LoadFolder(Session& session, bool showDialog, int pumpIntervalMs = EventPacer::kDefaultIntervalMs);

// A folder named on the command line: loaded without the dialog and without clearing the list.
void LoadFolderFromArgument(Session& session, const QString& folder,
                            int pumpIntervalMs = EventPacer::kDefaultIntervalMs);

}  // namespace saffrel
