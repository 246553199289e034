// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/FileFingerprint.h"

namespace saffrel {

// What a change did to a file on disk.
enum class ChangeKind : int { Rename = 0, Move = 1, Trash = 2, Delete = 3 };

// Where a change stands. A change is Intended from before the disk is touched until it is marked;
// Undoing likewise from before its reversal. Unclear: the disk did not tell whether it happened
// (both names or neither were there), so it is never reversed automatically.
enum class ChangeState : int { Intended = 0, Done = 1, NotDone = 2, Unclear = 3, Undoing = 4, Undone = 5 };

// The commands whose changes form a batch. Their keys are what the journal stores, so the order of
// this list may change freely.
enum class HistoryCommand {
    ApplyChecked,
    ApplyAll,
    ApplyThis,
    RenameToTitleChecked,
    RenameToTitleAll,
    RenameToTitleThis,
    ModifyChecked,
    ModifyAll,
    EditRenameName,  // the in-place edit or the rename-name box in automatic apply mode
    MoveThis,
    MoveChecked,
    MoveAll,
    DeleteThis,
    CliRename,
};

QString HistoryCommandKey(HistoryCommand command);
// The command of a stored key; nothing for a key this program does not know.
std::optional<HistoryCommand> HistoryCommandFromKey(const QString& key);

struct PlannedChange {
    ChangeKind kind = ChangeKind::Rename;
    QString oldPath;
    QString newPath;  // empty for Trash and Delete: the trash names its own path
};

using BatchId = qint64;
using ChangeId = qint64;  // 0: the change is not journaled

struct BatchRecord {
    BatchId id = 0;
    qint64 timeMs = 0;  // milliseconds since the epoch, UTC
    QString command;    // the key of the HistoryCommand
    QString folder;     // the folder the batch's files were in (for moves: went to)
    int files = 0;      // changes that reached the disk
    int undoable = 0;   // changes that an undo would still reverse
    int undone = 0;
    int unclear = 0;
    bool operator==(const BatchRecord&) const = default;
};

struct ChangeRecord {
    ChangeId id = 0;
    BatchId batch = 0;
    ChangeKind kind = ChangeKind::Rename;
    QString oldPath;
    QString newPath;
    QString trashPath;  // where a trash move put the file
    ChangeState state = ChangeState::Intended;
    QString note;  // why the last undo left it as it is
    // The file as it was before the change; unknown in a history written before it was kept.
    FileFingerprint file;
    // The name a rename in two steps (a change of letter case only) passes the file through, noted
    // before the file goes there; empty for the others.
    QString temporaryPath;
};

// The changes of a batch as the user reads them. In automatic apply mode every keystroke renames the
// shown item's file, so its batch holds a rename per keystroke: each run of renames of one file, one
// starting at the name the one before gave, in the same state, reads as one change from the first
// name to the last. The changes of every other command read as they were made.
std::vector<ChangeRecord> ChangesAsRead(const QString& commandKey, std::vector<ChangeRecord> changes);

// Changes made while the history could not record them (a full disk, a file that cannot be
// written), noted at the next opening from what the failing run left beside the history file.
struct JournalGap {
    qint64 timeMs = 0;  // when the first unrecorded change was about to be made
    QString process;    // the process that made it (its tag)
    bool operator==(const JournalGap&) const = default;
};

// Why the history cannot be kept in this run.
// Corrupt: the damaged file was put aside at opening; Damaged: damage found later, or by a reader
// that leaves the file where it is.
enum class JournalFailureKind {
    CannotCreate,
    Corrupt,
    Damaged,
    Locked,
    DiskFull,
    ReadOnly,
    NewerFormat,
    Other
};
struct JournalFailure {
    JournalFailureKind kind = JournalFailureKind::Other;
    QString path;    // the journal file
    QString detail;  // for Corrupt: where the damaged file was put aside; otherwise the driver's text
};

// The change history: every change the program makes on disk, written ahead of the change, and read
// back for the history window and for undo. The session holds one; a run without history holds the
// null journal, which records and remembers nothing and touches no file.
//
// Recording never stops the work it records: a journal that fails goes quiet, and TakeFailure
// hands out why, once per run, for the caller to tell the user.
class ChangeJournal {
  public:
    virtual ~ChangeJournal() = default;

    // False for the null journal and after a failure.
    virtual bool Recording() const = 0;

    // The changes between BeginBatch and EndBatch form one batch of the command. Calls nest: an
    // inner batch is part of the outer one. A batch that changed nothing leaves no trace.
    virtual void BeginBatch(HistoryCommand command) = 0;
    virtual void EndBatch() = 0;
    // The renames of the item the detail area shows, in automatic apply mode: the batch stays open
    // after EndBatch, and the next BeginItemBatch continues it, until CloseItemBatch or another
    // command's BeginBatch ends it.
    virtual void BeginItemBatch(HistoryCommand command) = 0;
    virtual void CloseItemBatch() = 0;

    // Writes the intents of changes the open batch is about to make, in one transaction.
    virtual void Plan(const std::vector<PlannedChange>& changes) = 0;
    // The change as intended, just before the disk is touched: a planned change is found again,
    // any other is written now. Outside a batch it forms a batch of its own.
    virtual ChangeId Intend(const PlannedChange& change) = 0;
    // After the disk was touched. resultPath is the trash path of a trash move, or where a rename
    // left the file when that is not the new name; empty otherwise.
    virtual void MarkDone(ChangeId id, const QString& resultPath = {}) = 0;
    // The disk refused the change; reason says why, as the user was (or would have been) told.
    virtual void MarkNotDone(ChangeId id, const QString& reason) = 0;
    // The temporary name a rename in two steps is about to move the file to, on disk before the
    // file goes there. Also while the change is undone.
    virtual void NoteTemporary(ChangeId id, const QString& temporaryPath) = 0;

    // Why recording stopped; given out only once per run.
    virtual std::optional<JournalFailure> TakeFailure() = 0;

    // Newest first.
    virtual std::vector<BatchRecord> Batches() = 0;
    virtual std::optional<BatchRecord> Batch(BatchId id) = 0;
    // In the order they were made.
    virtual std::vector<ChangeRecord> Changes(BatchId id) = 0;
    // The newest batch after this one that changed, and still holds changed, a file of its changes
    // that an undo would reverse.
    virtual std::optional<BatchRecord> LaterBatchTouching(BatchId id) = 0;
    // The newest batch that an undo would still change something of.
    virtual std::optional<BatchId> LastUndoableBatch() = 0;
    // The unrecorded stretches later than the time, oldest first.
    virtual std::vector<JournalGap> GapsAfter(qint64 timeMs) = 0;

    // Undo, written ahead like the changes: BeginUndo marks the changes Undoing in one transaction;
    // each then ends Undone, or Done again with the reason it stayed.
    virtual void BeginUndo(BatchId batch, const std::vector<ChangeId>& changes) = 0;
    virtual void MarkUndone(ChangeId id) = 0;
    // resultPath: where the file is now when the undo left it neither here nor there.
    virtual void MarkUndoFailed(ChangeId id, const QString& note, const QString& resultPath = {}) = 0;
    virtual void EndUndo(BatchId batch) = 0;
};

// The journal of a run without history.
class NullChangeJournal final : public ChangeJournal {
  public:
    bool Recording() const override { return false; }
    void BeginBatch(HistoryCommand) override {}
    void EndBatch() override {}
    void BeginItemBatch(HistoryCommand) override {}
    void CloseItemBatch() override {}
    void Plan(const std::vector<PlannedChange>&) override {}
    ChangeId Intend(const PlannedChange&) override { return 0; }
    void MarkDone(ChangeId, const QString&) override {}
    void MarkNotDone(ChangeId, const QString&) override {}
    void NoteTemporary(ChangeId, const QString&) override {}
    std::optional<JournalFailure> TakeFailure() override { return std::nullopt; }
    std::vector<BatchRecord> Batches() override { return {}; }
    std::optional<BatchRecord> Batch(BatchId) override { return std::nullopt; }
    std::vector<ChangeRecord> Changes(BatchId) override { return {}; }
    std::optional<BatchRecord> LaterBatchTouching(BatchId) override { return std::nullopt; }
    std::optional<BatchId> LastUndoableBatch() override { return std::nullopt; }
    std::vector<JournalGap> GapsAfter(qint64) override { return {}; }
    void BeginUndo(BatchId, const std::vector<ChangeId>&) override {}
    void MarkUndone(ChangeId) override {}
    void MarkUndoFailed(ChangeId, const QString&, const QString&) override {}
    void EndUndo(BatchId) override {}
};

}  // namespace saffrel
