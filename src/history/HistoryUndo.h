// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "core/ChangeJournal.h"
#include "core/Outcome.h"
#include "core/Session.h"

namespace saffrel {

// What undoing one change of a batch came to.
enum class UndoStepResult {
    Undone,       // the file is back under its old name (for a trash move: back out of the trash)
    Conflict,     // the file was left as it is; conflict says why
    Unclear,      // nobody knows whether the change happened, so it is not reversed
    NotUndoable,  // a deletion for good
    Skipped,      // the change never reached the disk, or was undone before
};

struct UndoStep {
    ChangeRecord change;
    UndoStepResult result = UndoStepResult::Skipped;
    UndoConflict conflict;
};

struct UndoRun {
    // HistoryFailed: the history could not be read (the journal's failure says why); nothing was
    // touched.
    enum class End { Finished, Refused, NoSuchBatch, HistoryFailed };
    End end = End::Finished;
    std::optional<BatchRecord> refusedBy;  // the later batch to undo first
    std::vector<UndoStep> steps;           // last change first, the order they are reversed in
    UndoFinished summary;
};

// Undoes the batch: each change that was done is reversed, the last one first, never replacing a
// file (the same never-replacing rename and move as forward; a trash move comes back out of the
// trash). A file that cannot go back is left as it is and named in the summary; the rest go back.
// Items of the list that stood for a file that went back get its old location and, as after a
// revert, its base name as rename name. Refused, with nothing touched, while a later batch that is
// not undone has changed one of the files again. A dry run touches nothing and tells what would
// happen.
UndoRun UndoBatch(Session& session, BatchId batch, bool dryRun);

// The history window's undo: asks first (unless confirmations are off), undoes, and tells the
// refusal or the summary.
void CmdUndoBatch(Session& session, BatchId batch, Reporter& reporter);

// The path in the trash's info folder that describes a file the trash holds at trashPath; empty when
// trashPath is not in a trash's files folder.
QString TrashInfoPath(const QString& trashPath);

}  // namespace saffrel
