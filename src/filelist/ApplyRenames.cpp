// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/ApplyRenames.h"

#include <QFile>
#include <cerrno>

#include "core/MessageTexts.h"
#include "core/basFileControl.h"
#include "filelist/DetailText.h"
#include "filelist/ListCommands.h"
#include "filelist/RenameChains.h"
#include "history/JournalBatch.h"
#include "platform/SimpleCase.h"
#include "platform/SpaceTrim.h"

namespace saffrel {

ApplyResult ApplyResultOfError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
            return ApplyResult::BadName;
        case EEXIST:
        case ENOTEMPTY:
            return ApplyResult::NameTaken;
        case EACCES:
        case EPERM:
        case EBUSY:
        case EROFS:
        case ETXTBSY:
            return ApplyResult::NoAccess;
        default:
            return ApplyResult::Unexpected;
    }
}

namespace {

// Linux takes control characters into a name, where they break every listing and script that meets
// them, and a leading dot hides the file from file managers and from our own loads.
bool IsRefusedName(const QString& fileName) {
    if (fileName.startsWith(QLatin1Char('.'))) return true;
    for (const QChar c : fileName)
        if ((c.unicode() >= 0x01 && c.unicode() <= 0x1F) || c.unicode() == 0x7F) return true;
    return false;
}

// The file system would take a name with a NUL as a shorter one, and a name it cannot store may come
// back cut; text that does not survive the trip to bytes would end up as some other name.
bool FileSystemTakesName(const QString& newPath, FolderNameLimits& limits) {
    const QString name = FileName(newPath);
    const QByteArray bytes = QFile::encodeName(name);
    if (bytes.contains('\0') || QFile::decodeName(bytes) != name) return false;
    return bytes.size() <= limits.Of(QFile::encodeName(FolderPart(newPath)));
}

void Succeed(Session& session, ItemIndex index, const QString& newPath) {
    const bool uncheck = session.settings.UpdateRemChk == 1 && session.settings.AutoUpdate != 1;
    SetItemLocation(session, index, newPath);
    if (uncheck) session.list.SetChecked(index, false);
}

}  // namespace

QString NewPath(const FileItem& item) {
    QString path = FolderPart(item.Location) + TrimTrailingSpaces(item.RenameName);
    const QString extension = FileExtension(item.Location);
    if (!extension.isEmpty()) {
        path += QLatin1Char('.') + SimpleLower(extension);
    } else if (item.Location.endsWith(QLatin1Char('.')) && !FileName(item.Location).isEmpty()) {
        // "a." has an empty extension, not none: the dot belongs to the name and stays.
        path += QLatin1Char('.');
    }
    return path;
}

ApplyOutcome CheckBeforeApply(Session& session, ItemIndex index, FolderNameLimits* limits) {
    FolderNameLimits ownLimits(session.fs);
    if (limits == nullptr) limits = &ownLimits;
    ApplyOutcome outcome;
    outcome.index = index;
    outcome.location = session.list.Item(index).Location;
    session.Player().ReleasePlayerFile(outcome.location);

    const QString renameName = session.list.Item(index).RenameName;
    outcome.newPath = NewPath(session.list.Item(index));
    // A file that already carries its name is done, whatever the name holds: on this system names
    // may well contain characters that a new rename name may not.
    if (outcome.newPath == outcome.location) return outcome;

    if (TrimSpaces(renameName).isEmpty()) {
        outcome.result = ApplyResult::MissingName;
    } else if (FirstInvalidChar(renameName) != 0) {
        outcome.result = ApplyResult::InvalidChar;
    } else if (IsRefusedName(FileName(outcome.newPath)) || !FileSystemTakesName(outcome.newPath, *limits)) {
        outcome.result = ApplyResult::BadName;
    }
    return outcome;
}

void TakeAppliedPath(Session& session, ItemIndex index, const QString& newPath) {
    Succeed(session, index, newPath);
}

ApplyOutcome ApplyOne(Session& session, ItemIndex index, FolderNameLimits* limits) {
    ApplyOutcome outcome = CheckBeforeApply(session, index, limits);
    if (outcome.newPath == outcome.location) {
        Succeed(session, index, outcome.newPath);
        return outcome;
    }
    if (outcome.result != ApplyResult::Applied) {
        // A planned change the name refused says why it stayed undone; an unplanned one leaves no
        // trace, as its batch changed nothing.
        ChangeJournal& journal = session.Journal();
        if (journal.Recording())
            journal.MarkNotDone(journal.Intend({ChangeKind::Rename, outcome.location, outcome.newPath}),
                                ApplyFailureLine(outcome));
    } else {
        ChangeJournal& journal = session.Journal();
        const ChangeId change = journal.Intend({ChangeKind::Rename, outcome.location, outcome.newPath});
        const RenameResult renamed =
            SafeRename(QFile::encodeName(outcome.location), QFile::encodeName(outcome.newPath), session.fs,
                       [&](const QByteArray& temporary) {
                           journal.NoteTemporary(change, QFile::decodeName(temporary));
                       });
        outcome.error = renamed.error;
        if (renamed.error == 0) {
            journal.MarkDone(change);
            Succeed(session, index, outcome.newPath);
            return outcome;
        }
        RecordFailedRename(session, index, change, renamed, outcome);
    }
    return outcome;
}

void RecordFailedRename(Session& session, ItemIndex index, ChangeId change, const RenameResult& renamed,
                        ApplyOutcome& outcome) {
    ChangeJournal& journal = session.Journal();
    outcome.result = ApplyResultOfError(renamed.error);
    outcome.keptAt = QFile::decodeName(renamed.keptAt);
    if (!renamed.strandedAt.isEmpty()) {
        // The file could be neither renamed nor put back: the item follows it to where it is.
        outcome.strandedAt = QFile::decodeName(renamed.strandedAt);
        journal.MarkDone(change, outcome.strandedAt);
        session.list.Modify(index, [&](FileItem& item) { item.Location = outcome.strandedAt; });
    } else {
        journal.MarkNotDone(change, ApplyFailureLine(outcome));
    }
}

AfterApply TellApplyOutcome(Session& session, const ApplyOutcome& outcome, const ApplyPolicy& policy,
                            Reporter& reporter) {
    if (outcome.Applied()) return AfterApply::Applied;
    // A file left under a temporary name is no longer where the user knows it, nor is another
    // program's file kept under a name of ours: that is always told,
    // as an error nobody expects is, whatever the policy says of the others.
    const bool alwaysTold = outcome.result == ApplyResult::Unexpected || !outcome.strandedAt.isEmpty() ||
                            !outcome.keptAt.isEmpty();
    if (!alwaysTold && !policy.tellClassifiedFailures) return AfterApply::Skipped;
    const Reply reply = reporter.Report(outcome);
    ReportApplyError(session, outcome.index);
    return reply == Reply::GoOn ? AfterApply::Skipped : AfterApply::Stop;
}

AfterApply ApplyOneAndTell(Session& session, ItemIndex index, const ApplyPolicy& policy, Reporter& reporter,
                           FolderNameLimits* limits) {
    return TellApplyOutcome(session, ApplyOne(session, index, limits), policy, reporter);
}

void ReportApplyError(Session& session, ItemIndex index) {
    session.Surface().SetMainEnabled(true);
    session.Surface().FocusList();
    session.list.SelectOnly(index);
    ShowDetails(session, index);
}

void GiveBackRenameName(Session& session, ItemIndex index, const QString& name) {
    session.list.SetRenameName(index, name);
    if (session.CurrentItem == index) ShowDetails(session, index);
}

ApplyCounts ApplyItems(Session& session, bool all, const ApplyPolicy& policy, Reporter& reporter) {
    ApplyCounts counts;
    BusyPointer busy(session.ui);
    session.Surface().SetMainEnabled(false);
    JournalBatch batch(session, reporter, all ? HistoryCommand::ApplyAll : HistoryCommand::ApplyChecked);

    ItemIndex failed = 0;
    const int itemCount = session.list.Count();
    const bool chained = session.settings.ResolveChains == 1;
    if (batch.Recording() && !chained) {
        std::vector<PlannedChange> plan;
        for (ItemIndex i = 1; i <= itemCount; ++i) {
            const FileItem& item = session.list.Item(i);
            if (!all && !item.Checked) continue;
            const QString newPath = NewPath(item);
            if (newPath != item.Location) plan.push_back({ChangeKind::Rename, item.Location, newPath});
        }
        batch.Plan(plan);
    }
    FolderNameLimits limits(session.fs);
    // False when the batch stops at this item.
    const auto count = [&](ItemIndex i, AfterApply after) {
        if (after == AfterApply::Applied) {
            ++counts.applied;
        } else if (after == AfterApply::Stop) {
            failed = i;
            return false;
        } else {
            ++counts.skipped;
            if (session.settings.UpdateErrChk == 1) session.list.SetChecked(i, true);
        }
        return true;
    };
    if (chained) {
        std::vector<ItemIndex> items;
        for (ItemIndex i = 1; i <= itemCount; ++i)
            if (all || session.list.Item(i).Checked) items.push_back(i);
        ApplyChained(session, items, batch, [&](const ApplyOutcome& outcome) {
            return count(outcome.index, TellApplyOutcome(session, outcome, policy, reporter));
        });
    } else {
        for (ItemIndex i = 1; i <= itemCount; ++i) {
            if (!all && !session.list.Item(i).Checked) continue;
            if (!count(i, ApplyOneAndTell(session, i, policy, reporter, &limits))) break;
        }
    }

    if (failed != 0) {
        counts.aborted = true;
        if (session.settings.UpdateErrChk == 1) session.list.SetChecked(failed, true);
        if (counts.applied >= 1) reporter.Report(ApplyStopped{counts.applied});
        UpdateStatusCounts(session);
        return counts;
    }

    if (counts.applied + counts.skipped > 0) reporter.Report(ApplyFinished{counts.applied, counts.skipped});
    session.Surface().SetMainEnabled(true);
    UpdateStatusCounts(session);
    return counts;
}

namespace {

// Confirmations A (checked items) and B (all items).
void ConfirmAndApply(Session& session, bool all, Reporter& reporter) {
    if (!Confirm(reporter, session.settings.Msgbox, all ? Question::ApplyAll : Question::ApplyChecked))
        return;
    ApplyItems(session, all, ApplyPolicy::FromSettings(session.settings), reporter);
}

}  // namespace

void CmdApplyChecked(Session& session, Reporter& reporter) { ConfirmAndApply(session, false, reporter); }

void CmdApplyAll(Session& session, Reporter& reporter) { ConfirmAndApply(session, true, reporter); }

void CmdApplyThis(Session& session, Reporter& reporter) {
    const ItemIndex index = session.list.FirstSelectedIndex();
    if (index == 0) return;
    JournalBatch batch(session, reporter, HistoryCommand::ApplyThis);
    // A single item is applied on purpose, so its failure is always told.
    const AfterApply after = ApplyOneAndTell(session, index, ApplyPolicy{true}, reporter);
    if (after == AfterApply::Applied) {
        if (session.settings.UpdateRemChk == 1) session.list.SetChecked(index, false);
        reporter.Report(ApplyThisDone{});
    } else if (session.settings.UpdateErrChk == 1) {
        session.list.SetChecked(index, true);
    }
    UpdateStatusCounts(session);
}

}  // namespace saffrel
