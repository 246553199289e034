#pragma once

#include <QString>

#include "filelist/FileItem.h"
#include "filelist/Session.h"
#include "platform/SafeRename.h"

namespace saffrel {

// What applying one item came to. Any value but Applied means the file kept its name; Reported
// means the user has already seen a message about it.
enum class ApplyResult : int {
    Applied = 0,
    MissingName = 1,
    InvalidChar = 2,
    NameTaken = 3,
    NoAccess = 4,
    BadName = 5,
    Reported = 16,
};

inline const QString kApplyTitle = QStringLiteral("ファイルに適応");
inline const QString kRenameToTitleTitle = QStringLiteral("タイトルにリネーム");
inline const QString kAutoModeTitle = QStringLiteral("自動適応モード");

// Lets go of a file before it is renamed, moved or deleted, so the player does not hold it.
void ReleasePlayerFile(Session& session, const QString& location);

// The path a file gets when its rename name is applied: its folder, the rename name without
// trailing spaces and, when the file has an extension, a dot and the extension in lower case.
QString NewPath(const FileItem& item);

// The reason line of a classified failure (results 1 to 5).
QString ApplyReasonLine(ApplyResult result);

// Applies the rename name of one item to its file. Errors are reported in a message box unless
// ErrSkip is set; an unexpected error is reported always.
ApplyResult ApplyOne(Session& session, ItemIndex index, FileSystemOps& fs = PosixFileSystem());

// After a reported error: the window takes input again and shows the failing item.
void ReportApplyError(Session& session, ItemIndex index);

struct ApplyCounts {
    int applied = 0;
    int skipped = 0;
    bool aborted = false;
};

// Applies every item, or every checked item, and ends with a summary box.
ApplyCounts ApplyItems(Session& session, bool all, FileSystemOps& fs = PosixFileSystem());

// Gives every item, or every checked item, its title as rename name; in automatic apply mode each
// one is applied at once and the first failure ends the run.
void RenameToTitle(Session& session, bool all, FileSystemOps& fs = PosixFileSystem());

// The commands of the menus, the toolbar and the list's pop-up menu.
void CmdApplyChecked(Session& session, FileSystemOps& fs = PosixFileSystem());
void CmdApplyAll(Session& session, FileSystemOps& fs = PosixFileSystem());
void CmdApplyThis(Session& session, FileSystemOps& fs = PosixFileSystem());
void CmdRenameToTitleChecked(Session& session, FileSystemOps& fs = PosixFileSystem());
void CmdRenameToTitleAll(Session& session, FileSystemOps& fs = PosixFileSystem());
void CmdRenameToTitleThis(Session& session, FileSystemOps& fs = PosixFileSystem());

}  // namespace saffrel
