// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/MoveAndDelete.h"

#include <QFile>
#include <cerrno>
#include <vector>

#include "core/MessageTexts.h"
#include "core/basFileControl.h"
#include "filelist/DetailText.h"
#include "filelist/ListCommands.h"
#include "history/HistoryUndo.h"
#include "history/JournalBatch.h"
#include "platform/DesktopTrash.h"
#include "platform/SafeMove.h"

namespace saffrel {

namespace {

// The folder the user picks, with the separator at its end; empty when cancelled. MovePath keeps
// the answer either way, so the next dialog starts from it (or from nowhere after a cancel).
QString ChooseDestination(Session& session) {
    Settings& settings = session.settings;
    settings.MovePath = session.Pickers().BrowseForFolder(
        QStringLiteral("ファイルの移動先フォルダを選択してください"), settings.MovePath);
    if (settings.MovePath.isEmpty()) return {};
    if (!settings.MovePath.endsWith(QLatin1Char('/'))) settings.MovePath += QLatin1Char('/');
    return settings.MovePath;
}

struct Moved {
    int error = 0;
    QString newPath;
    // False when the destination is the folder the file is in: nothing moved, and the item stays.
    bool moved = false;
};

Moved MoveOne(Session& session, ItemIndex index, const QString& folder) {
    const QString location = session.list.Item(index).Location;
    session.Player().ReleasePlayerFile(location);
    Moved moved;
    moved.newPath = folder + FileName(location);
    // The same place is no move; renaming a file onto itself would tell "exists" for nothing.
    if (moved.newPath == location) return moved;
    ChangeJournal& journal = session.Journal();
    const ChangeId change = journal.Intend({ChangeKind::Move, location, moved.newPath});
    const RenameResult result =
        SafeMove(QFile::encodeName(location), QFile::encodeName(moved.newPath), session.fs);
    moved.error = result.error;
    moved.moved = result.error == 0;
    if (result.error == 0)
        journal.MarkDone(change);
    else if (!result.strandedAt.isEmpty())
        journal.MarkDone(change, QFile::decodeName(result.strandedAt));
    else
        journal.MarkNotDone(change, FailureReason(MoveFailed{MoveErrorClass(result.error), result.error}));
    return moved;
}

// The index must be the row's current position, so rows that are leaving the list have to be
// removed before this call.
void TellMoveFailure(Session& session, Reporter& reporter, ItemIndex index, int error) {
    reporter.Report(MoveFailed{MoveErrorClass(error), error});
    session.list.SelectOnly(index);
    ShowDetails(session, index);
}

}  // namespace

void MoveSelectedFile(Session& session, Reporter& reporter) {
    const ItemIndex index = session.list.FirstSelectedIndex();
    if (index == 0) return;
    const QString folder = ChooseDestination(session);
    if (folder.isEmpty()) return;
    BusyPointer busy(session.ui);
    JournalBatch batch(session, reporter, HistoryCommand::MoveThis);
    const Moved moved = MoveOne(session, index, folder);
    if (moved.error != 0) {
        reporter.Report(MoveFailed{MoveErrorClass(moved.error), moved.error});
        UpdateStatusCounts(session);
        return;
    }
    if (!moved.moved) {
        // Into its own folder: the file stays, so does its row, and the box says no file moved.
        reporter.Report(MoveFinished{folder, 0, false});
        UpdateStatusCounts(session);
        return;
    }
    if (session.settings.RemainList != 1) {
        session.list.Remove(index);
        ClearDetails(session);
    } else {
        SetItemLocation(session, index, moved.newPath);
    }
    reporter.Report(MoveFinished{folder, 1, true});
    UpdateStatusCounts(session);
}

void MoveItemFiles(Session& session, bool all, Reporter& reporter) {
    const QString folder = ChooseDestination(session);
    if (folder.isEmpty()) return;
    BusyPointer busy(session.ui);
    int count = 0;
    const auto chosen = [&](ItemIndex i) { return all || session.list.Item(i).Checked; };
    JournalBatch batch(session, reporter, all ? HistoryCommand::MoveAll : HistoryCommand::MoveChecked);
    if (batch.Recording()) {
        std::vector<PlannedChange> plan;
        for (ItemIndex i = 1; i <= session.list.Count(); ++i) {
            if (!chosen(i)) continue;
            const QString& location = session.list.Item(i).Location;
            const QString newPath = folder + FileName(location);
            if (newPath != location) plan.push_back({ChangeKind::Move, location, newPath});
        }
        batch.Plan(plan);
    }

    if (session.settings.RemainList != 1) {
        // Items leave the list, so the walk goes from the last to the first; the rows go in one batch.
        std::vector<ItemIndex> moved;
        ItemIndex failed = 0;
        int failedError = 0;
        for (ItemIndex i = session.list.Count(); i >= 1; --i) {
            if (!chosen(i)) continue;
            const Moved m = MoveOne(session, i, folder);
            if (m.error != 0) {
                failed = i;
                failedError = m.error;
                break;
            }
            if (!m.moved) continue;
            moved.push_back(i);
            ++count;
        }
        if (!moved.empty()) {
            session.list.Remove(moved);
            ClearDetails(session);
        }
        if (failed != 0) {
            // Only rows after the failing one went, so its position is still its own.
            TellMoveFailure(session, reporter, failed, failedError);
            UpdateStatusCounts(session);
            return;
        }
    } else {
        for (ItemIndex i = 1; i <= session.list.Count(); ++i) {
            if (!chosen(i)) continue;
            const Moved m = MoveOne(session, i, folder);
            if (m.error != 0) {
                TellMoveFailure(session, reporter, i, m.error);
                UpdateStatusCounts(session);
                return;
            }
            if (!m.moved) continue;
            SetItemLocation(session, i, m.newPath);
            ++count;
        }
    }
    reporter.Report(MoveFinished{folder, count, false});
    UpdateStatusCounts(session);
}

RecycleResult RecycleFile(const QString& path, FileSystemOps& fs) {
    RecycleResult result;
    if (!IsVisibleRegularFile(path)) {
        result.code = 1026;
        return result;
    }
    // Without the home trash some Qt versions put the file into "files" and "info" of the working
    // folder and call it trashed; with it, a move that still lands elsewhere is taken back.
    MakeHomeTrash();
    QFile file(path);
    if (!file.moveToTrash()) {
        // Qt gives no errno; a trash that cannot take the file is an access problem to the user.
        result.code = EACCES;
        return result;
    }
    const QString landed = file.fileName();
    if (!IsInTrashFolder(landed)) {
        if (SafeRename(QFile::encodeName(landed), QFile::encodeName(path), fs).error == 0) {
            const QString info = TrashInfoPath(landed);
            if (!info.isEmpty()) QFile::remove(info);
        }
        result.code = EACCES;
        return result;
    }
    result.pathInTrash = landed;
    return result;
}

void DeleteSelectedFile(Session& session, Reporter& reporter) {
    const ItemIndex index = session.list.FirstSelectedIndex();
    if (index == 0) return;
    const QString location = session.list.Item(index).Location;
    const Settings& settings = session.settings;
    ChangeJournal& journal = session.Journal();
    if (!settings.DeltoTrashBox) {
        // Only DelCompMsg decides this question; the general switch of confirmations does not.
        if (settings.DelCompMsg == 1 && !Affirmative(reporter.Report(AskDeleteForGood{location}))) return;
        JournalBatch batch(session, reporter, HistoryCommand::DeleteThis);
        session.Player().ReleasePlayerFile(location);
        const ChangeId change = journal.Intend({ChangeKind::Delete, location, {}});
        if (::unlink(QFile::encodeName(location).constData()) != 0) {
            const int error = errno;
            const DeleteFailed failed{DeleteErrorClass(error), error};
            journal.MarkNotDone(change, FailureReason(failed));
            reporter.Report(failed);
            return;
        }
        journal.MarkDone(change);
    } else {
        JournalBatch batch(session, reporter, HistoryCommand::DeleteThis);
        session.Player().ReleasePlayerFile(location);
        const ChangeId change = journal.Intend({ChangeKind::Trash, location, {}});
        const RecycleResult r = RecycleFile(location, session.fs);
        if (r.code == 0) {
            journal.MarkDone(change, r.pathInTrash);
        } else if (r.code == 1026) {
            journal.MarkNotDone(change, FailureReason(NothingToTrash{}));
        } else {
            journal.MarkNotDone(change, FailureReason(DeleteFailed{FileErrorClass::NoAccess, r.code}));
        }
        if (r.code == 1026) {
            reporter.Report(NothingToTrash{});
            return;
        }
        // The item stays when the file is still there after all (the trash left it in place).
        if (r.code == 0 && IsRegularFile(location)) return;
        if (r.code != 0) {
            // Here no shell shows its own error: without this message the item would leave the list
            // while its file stays where it was.
            reporter.Report(DeleteFailed{FileErrorClass::NoAccess, r.code});
            return;
        }
    }
    session.list.Remove(index);
    ClearDetails(session);
    session.LastGoodName.clear();
    UpdateStatusCounts(session);
}

}  // namespace saffrel
