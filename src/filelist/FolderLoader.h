// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/EventPacer.h"
#include "core/FileItem.h"
#include "core/Outcome.h"
#include "core/Session.h"
#include "mediainfo/basMediaInfo.h"
#include "platform/CodePage.h"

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

// A file as a stat saw it: any write, rename over it, change of its rights or of its size shows.
struct StatSeen {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t mode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    bool operator==(const StatSeen&) const = default;
};

// What a reader thread learns of one file for its item, touching nothing but the file: its kind,
// its texts, and the file as the stat after the reading saw it (statError is its errno, 0 when it
// succeeded).
struct FileReading {
    QString kind;
    ListInfoResult info;
    int statError = 0;
    StatSeen seen;
};
FileReading ReadForItem(const QString& path, bool extraFormats, TextEncoding encoding = TextEncoding::Cp932);

// The item from a reading taken earlier, exactly as MakeFileItem would build it now: a file that
// is not the one that was read any more is read again.
FileItemResult MakeFileItemFromReading(const QString& path, const Settings& settings,
                                       const FileReading& earlier);

// Appends the item of one path to the list; the error when it could not be built.
std::optional<ReadError> AddFile(Session& session, const QString& path);

// How one folder load runs.
struct LoadPolicy {
    bool showDialog = true;       // the folder dialog picks the folder and the interactive checks run
    bool clearListFirst = false;  // the found files replace the list instead of joining it
    bool subfolders = false;      // the search goes down into every subfolder
    int pumpIntervalMs = EventPacer::kDefaultIntervalMs;  // window events run at most this often

    // The folder command of the menus and the toolbar.
    static LoadPolicy FolderCommand(const Settings& settings) {
        return {true, settings.LoadRemove == 1, settings.SubFolder == 1};
    }
    // A folder named on the command line or dropped on the list: added, never replacing the list.
    static LoadPolicy Added(const Settings& settings) { return {false, false, settings.SubFolder == 1}; }
};

// Fills the list from a folder: with the dialog the user picks it; without, DirPath names it and
// only failures are reported.
void LoadFolder(Session& session, const LoadPolicy& policy, Reporter& reporter);

// A folder named on the command line: loaded without the dialog and without clearing the list.
void LoadFolderFromArgument(Session& session, const QString& folder, Reporter& reporter,
                            int pumpIntervalMs = EventPacer::kDefaultIntervalMs);

}  // namespace saffrel
