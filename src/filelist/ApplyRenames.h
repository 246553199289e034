// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

#include "core/FileItem.h"
#include "core/Outcome.h"
#include "core/Session.h"
#include "platform/SafeRename.h"

namespace saffrel {

// The path a file gets when its rename name is applied: its folder, the rename name without
// trailing spaces and, when the file has an extension, a dot and the extension in lower case.
QString NewPath(const FileItem& item);

// Which failures of an apply the user is told about. Unexpected errors are told always.
struct ApplyPolicy {
    bool tellClassifiedFailures = true;  // results 1 to 5
    static ApplyPolicy FromSettings(const Settings& settings) { return {settings.ErrSkip == 0}; }
};

// Applies the rename name of one item to its file and says what happened; it tells nobody. A run
// of renames hands in its own limits, so each folder's name length is asked once.
ApplyOutcome ApplyOne(Session& session, ItemIndex index, FolderNameLimits* limits = nullptr);

// The checks ApplyOne makes before it touches the disk, the player's hold on the file released:
// Applied when the rename may go ahead, or when the file already has its new path (location and
// newPath equal), which is nothing to do.
ApplyOutcome CheckBeforeApply(Session& session, ItemIndex index, FolderNameLimits* limits = nullptr);

// The item has its new path: it follows its file and loses its check mark as the settings say.
void TakeAppliedPath(Session& session, ItemIndex index, const QString& newPath);

// What a failed rename's errno means to the user.
ApplyResult ApplyResultOfError(int error);

// Completes the outcome of a journaled rename that failed: a file that could be neither renamed nor
// put back is done where it was left, and the item follows it there; otherwise the change is not done.
void RecordFailedRename(Session& session, ItemIndex index, ChangeId change, const RenameResult& renamed,
                        ApplyOutcome& outcome);

// What a batch does after one item.
enum class AfterApply { Applied, Skipped, Stop };

// Tells a failure as the policy says (an unexpected error, and a file left under a temporary name,
// whatever it says); after a told failure the window takes input again and shows the failing item,
// and the batch stops unless the reporter answered GoOn.
AfterApply TellApplyOutcome(Session& session, const ApplyOutcome& outcome, const ApplyPolicy& policy,
                            Reporter& reporter);

// ApplyOne followed by TellApplyOutcome.
AfterApply ApplyOneAndTell(Session& session, ItemIndex index, const ApplyPolicy& policy, Reporter& reporter,
                           FolderNameLimits* limits = nullptr);

// After a told error: the window takes input again and shows the failing item.
void ReportApplyError(Session& session, ItemIndex index);

// A failed apply in a run that edits names before applying them: the file kept its name, so the item
// takes back the rename name that matches it. The failure report may have shown the refused name in
// the detail area, so the item is shown again when it is the one shown.
void GiveBackRenameName(Session& session, ItemIndex index, const QString& name);

struct ApplyCounts {
    int applied = 0;
    int skipped = 0;
    bool aborted = false;
};

// Applies every item, or every checked item, and ends with a summary.
ApplyCounts ApplyItems(Session& session, bool all, const ApplyPolicy& policy, Reporter& reporter);

// The commands of the menus, the toolbar and the list's pop-up menu.
void CmdApplyChecked(Session& session, Reporter& reporter);
void CmdApplyAll(Session& session, Reporter& reporter);
void CmdApplyThis(Session& session, Reporter& reporter);

}  // namespace saffrel
