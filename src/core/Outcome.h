// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

#include "core/ChangeJournal.h"
#include "core/FileErrorClass.h"
#include "core/FileItem.h"
#include "core/RenameFormatError.h"

namespace saffrel {

// What applying one rename name came to. Any value but Applied means the file kept its name (unless
// strandedAt says where it was left); Unexpected is an error the classification does not know.
enum class ApplyResult : int {
    Applied = 0,
    MissingName = 1,
    InvalidChar = 2,
    NameTaken = 3,
    NoAccess = 4,
    BadName = 5,
    Unexpected = 16,
};

struct ApplyOutcome {
    ApplyResult result = ApplyResult::Applied;
    ItemIndex index = 0;
    int error = 0;       // the errno behind NameTaken, NoAccess, BadName and Unexpected, when one
    QString location;    // the path before the attempt
    QString newPath;     // the path the rename name gives
    QString strandedAt;  // where the file now is when a failed rename could not be taken back
    QString keptAt;      // where another program's file, saved under the new name meanwhile, was kept
    bool Applied() const { return result == ApplyResult::Applied; }
};

// Questions asked before or during a command; each is answered OK/Yes or Cancel/No.
enum class Question {
    ApplyChecked,
    ApplyAll,
    RenameToTitleChecked,
    RenameToTitleAll,
    ClearList,
    RevertChecked,
    RevertAll,
    BrowseAnotherFolder,  // the folder held no files
    Reload,
    RestoreDefaultsAndExit,
    UndoBatch,  // the history window's undo of the selected batch
};

struct Asked {
    Question question;
};

// The end of an apply batch that an error stopped, with the items applied before it.
struct ApplyStopped {
    int applied = 0;
};
// The end of an apply batch that ran through.
struct ApplyFinished {
    int applied = 0;
    int skipped = 0;
};
struct ApplyThisDone {};
struct NoTitleToApply {};
// An in-place edit or the rename-name box refused in automatic apply mode.
enum class AutoApplyRefusal { InvalidChar, EmptyName, EmptyBox };
struct AutoApplyRefused {
    AutoApplyRefusal why;
};
// The player's own failures: no file chosen to play, or a file no device can play.
enum class PlayerFailure { NothingChosen, Unplayable };
struct PlayerFailed {
    PlayerFailure what;
};
// A dropped path that could not be loaded; the rest of the drop is passed over.
struct DropFailed {
    int error = 0;
};

enum class ModeNotice { SwitchedOff, SwitchedOn, SwitchPending };
struct ApplyModeChanged {
    ModeNotice notice;
};

struct FolderAlreadyLoaded {
    QString folder;
};
struct FolderUnreachable {};
struct FolderSearchFailed {
    int code = 0;
};
struct FoldersPassedOver {
    QStringList folders;
};
struct MoveFinished {
    QString folder;
    int count = 0;
    bool single = false;  // the selected item alone: the message names no count
};
struct MoveFailed {
    FileErrorClass kind = FileErrorClass::Other;
    int error = 0;
};
// The question before a deletion for good.
struct AskDeleteForGood {
    QString path;
};
// The trash cannot take the file: there is no ordinary file at the path.
struct NothingToTrash {};
struct DeleteFailed {
    FileErrorClass kind = FileErrorClass::Other;
    int error = 0;
};

struct FileAlreadyLoaded {
    QString path;
};
struct FileLoadFailed {
    int code = 0;
    QString description;
};

// A rename-name format that cannot be used, at OK of the options dialog or when a command finds one
// in the settings file.
struct RenameFormatRefused {
    RenameFormatError error;
};
// The change history cannot be kept; the run goes on without it. Told once per run.
struct HistoryUnavailable {
    JournalFailure failure;
};
// An undo refused because a later batch, not undone, changed the same files again.
struct UndoRefused {
    BatchRecord later;
};
// NotTheSameFile: the name holds a file other than the one the change was made to.
enum class UndoConflictReason { NameTaken, Missing, NoAccess, NotTheSameFile, Other };
// A file an undo left as it was.
struct UndoConflict {
    QString path;  // where the file is now (or was, when it is missing)
    UndoConflictReason reason = UndoConflictReason::Other;
    int error = 0;
};
struct UndoFinished {
    int undone = 0;
    std::vector<UndoConflict> conflicts;
    int unclear = 0;  // changes whose state is not known, never undone automatically
    int deleted = 0;  // deletions for good, which no undo brings back
};

using Outcome =
    std::variant<Asked, ApplyOutcome, ApplyStopped, ApplyFinished, ApplyThisDone, NoTitleToApply,
                 AutoApplyRefused, DropFailed, PlayerFailed, ApplyModeChanged, FolderAlreadyLoaded,
                 FolderUnreachable, FolderSearchFailed, FoldersPassedOver, FileAlreadyLoaded, FileLoadFailed,
                 MoveFinished, MoveFailed, AskDeleteForGood, NothingToTrash, DeleteFailed,
                 RenameFormatRefused, CounterRefused, HistoryUnavailable, UndoRefused, UndoFinished>;

// The answer to a reported outcome. A question is answered Ok/Yes or Cancel/No; after a reported
// failure GoOn lets a batch continue, anything else ends it.
enum class Reply { Ok, Cancel, Yes, No, GoOn };

inline bool Affirmative(Reply reply) { return reply == Reply::Ok || reply == Reply::Yes; }

// Turns outcomes into what the user sees: the window shows message boxes, the command-line tool
// writes lines or JSON. The logic hands every outcome it wants told to the reporter its caller
// passed in and never shows anything itself.
class Reporter {
  public:
    virtual ~Reporter() = default;
    virtual Reply Report(const Outcome& outcome) = 0;
};

// A question that counts as answered OK/Yes while confirmations are switched off (Msgbox non-zero).
inline bool Confirm(Reporter& reporter, qint16 msgboxSetting, Question question) {
    return msgboxSetting != 0 || Affirmative(reporter.Report(Asked{question}));
}

}  // namespace saffrel
