// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryUndo.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <cerrno>

#include "core/MessageTexts.h"
#include "core/basFileControl.h"
#include "history/JournalBatch.h"
#include "platform/SafeMove.h"

namespace saffrel {

namespace {

// A reversal is a move back, and fails in the classes a move does.
UndoConflictReason ReasonOf(int error) {
    switch (MoveErrorClass(error)) {
        case FileErrorClass::SameName:
            return UndoConflictReason::NameTaken;
        case FileErrorClass::NoAccess:
            return UndoConflictReason::NoAccess;
        case FileErrorClass::Other:
            break;
    }
    return UndoConflictReason::Other;
}

// The disk as the undo sees it. A dry run changes nothing, so it keeps what the reversals before
// would have done, and the changes of a batch that built on each other are judged in order.
class DiskView {
  public:
    DiskView(FileSystemOps& fs, ChangeJournal& journal, bool dryRun)
        : fs_(fs), journal_(journal), dryRun_(dryRun) {}

    bool Present(const QString& path) {
        if (const auto imagined = Imagined(path)) return *imagined;
        FileIdentity identity;
        return fs_.Identify(QFile::encodeName(path), identity) == 0;
    }

    // Whether the file at path is the one the change was made to: unknown without a fingerprint.
    Sameness Holds(const QString& path, const ChangeRecord& change) {
        // What a reversal before put there is the batch's own.
        if (const auto imagined = Imagined(path)) return *imagined ? Sameness::Same : Sameness::Different;
        return CompareFingerprints(change.file, TakeFingerprint(fs_, path));
    }

    // Where the file the change left is: where it was put, or the temporary name of a rename in two
    // steps that ended between them.
    QString Whereabouts(const ChangeRecord& change) {
        const QString& put = change.kind == ChangeKind::Trash ? change.trashPath : change.newPath;
        if (change.temporaryPath.isEmpty() || Present(put)) return put;
        return Present(change.temporaryPath) && Holds(change.temporaryPath, change) == Sameness::Same
                   ? change.temporaryPath
                   : put;
    }

    // The reversal from source back to target; a conflict's path is where the file is now.
    std::optional<UndoConflict> Reverse(const ChangeRecord& change, const QString& source) {
        const QString& target = change.oldPath;
        if (!Present(source)) return UndoConflict{source, UndoConflictReason::Missing, ENOENT};
        // Another program's file saved later under the name is not the batch's to move.
        if (Holds(source, change) == Sameness::Different)
            return UndoConflict{source, UndoConflictReason::NotTheSameFile, 0};
        // A name that differs in letter case only may answer for the file itself; the rename
        // layer tells those apart.
        if (!AreCaseVariants(source, target) && Present(target))
            return UndoConflict{source, UndoConflictReason::NameTaken, EEXIST};
        if (dryRun_) {
            imagined_[source] = false;
            imagined_[target] = true;
            return std::nullopt;
        }
        const QByteArray from = QFile::encodeName(source);
        const QByteArray to = QFile::encodeName(target);
        const ChangeId id = change.id;
        const RenameResult result =
            change.kind == ChangeKind::Rename
                ? SafeRename(from, to, fs_,
                             [&](const QByteArray& temporary) {
                                 journal_.NoteTemporary(id, QFile::decodeName(temporary));
                             })
                : SafeMove(from, to, fs_);
        if (result.error != 0) {
            const QString at = result.strandedAt.isEmpty() ? source : QFile::decodeName(result.strandedAt);
            return UndoConflict{at, ReasonOf(result.error), result.error};
        }
        if (change.kind == ChangeKind::Trash) {
            // The trash's description of a file it no longer holds would show it there still.
            const QString info = TrashInfoPath(change.trashPath);
            if (!info.isEmpty()) fs_.Unlink(QFile::encodeName(info));
        }
        return std::nullopt;
    }

  private:
    std::optional<bool> Imagined(const QString& path) const {
        if (!dryRun_) return std::nullopt;
        const auto found = imagined_.constFind(path);
        if (found == imagined_.constEnd()) return std::nullopt;
        return *found;
    }

    FileSystemOps& fs_;
    ChangeJournal& journal_;
    bool dryRun_;
    QHash<QString, bool> imagined_;
};

// Items by location, made once the first file went back; it follows the files as they go.
class ListedFiles {
  public:
    explicit ListedFiles(Session& session) : session_(session) {}

    void Returned(const QString& from, const QString& to) {
        if (session_.list.Count() == 0) return;
        if (!built_) {
            for (ItemIndex i = 1; i <= session_.list.Count(); ++i)
                index_.insert(session_.list.Item(i).Location, i);
            built_ = true;
        }
        const auto found = index_.find(from);
        if (found == index_.end()) return;
        const ItemIndex item = *found;
        index_.erase(found);
        index_.insert(to, item);
        session_.list.Modify(item, [&](FileItem& f) {
            f.Location = to;
            f.RenameName = BaseName(to);
        });
        if (item == session_.CurrentItem) currentChanged_ = true;
    }

    // The detail area shows the current item as it now is.
    void ShowCurrent() {
        if (!currentChanged_ || session_.CurrentItem < 1 || session_.CurrentItem > session_.list.Count())
            return;
        const FileItem& item = session_.list.Item(session_.CurrentItem);
        DetailTexts details = session_.Details().Details();
        if (!details.AlterTitleEnabled) return;
        details.FileName = item.Location;
        details.AlterTitle = item.RenameName;
        session_.Details().SetDetails(details);
        session_.LastGoodName = item.RenameName;
    }

  private:
    Session& session_;
    QHash<QString, ItemIndex> index_;
    bool built_ = false;
    bool currentChanged_ = false;
};

}  // namespace

QString TrashInfoPath(const QString& trashPath) {
    const QString folder = FolderPart(trashPath);
    const QString filesFolder = QStringLiteral("/files/");
    if (!folder.endsWith(filesFolder) || FileName(trashPath).isEmpty()) return {};
    return folder.left(folder.size() - filesFolder.size()) + QStringLiteral("/info/") + FileName(trashPath) +
           QStringLiteral(".trashinfo");
}

UndoRun UndoBatch(Session& session, BatchId batch, bool dryRun) {
    UndoRun run;
    ChangeJournal& journal = session.Journal();
    const bool recording = journal.Recording();
    // Nothing is undone from a history that could not be read whole.
    const auto failed = [&] { return recording && !journal.Recording(); };
    if (!journal.Batch(batch)) {
        run.end = failed() ? UndoRun::End::HistoryFailed : UndoRun::End::NoSuchBatch;
        return run;
    }
    if (auto later = journal.LaterBatchTouching(batch)) {
        run.end = UndoRun::End::Refused;
        run.refusedBy = std::move(later);
        return run;
    }

    std::vector<ChangeRecord> changes = journal.Changes(batch);
    if (failed()) {
        run.end = UndoRun::End::HistoryFailed;
        return run;
    }
    std::reverse(changes.begin(), changes.end());
    std::vector<ChangeId> reversed;
    for (const ChangeRecord& change : changes)
        if (change.state == ChangeState::Done && change.kind != ChangeKind::Delete)
            reversed.push_back(change.id);

    BusyPointer busy(session.ui);
    if (!dryRun && !reversed.empty()) journal.BeginUndo(batch, reversed);
    DiskView disk(session.fs, journal, dryRun);
    ListedFiles listed(session);
    UndoFinished& summary = run.summary;
    for (const ChangeRecord& change : changes) {
        UndoStep step{change, UndoStepResult::Skipped, {}};
        if (change.state == ChangeState::Unclear) {
            step.result = UndoStepResult::Unclear;
            ++summary.unclear;
        } else if (change.state == ChangeState::Done && change.kind == ChangeKind::Delete) {
            step.result = UndoStepResult::NotUndoable;
            ++summary.deleted;
        } else if (change.state == ChangeState::Done) {
            const QString source = disk.Whereabouts(change);
            if (!dryRun) session.Player().ReleasePlayerFile(source);
            if (const auto conflict = disk.Reverse(change, source)) {
                step.result = UndoStepResult::Conflict;
                step.conflict = *conflict;
                summary.conflicts.push_back(*conflict);
                // A file left under a temporary name is found there by the next undo.
                const QString& put = change.kind == ChangeKind::Trash ? change.trashPath : change.newPath;
                if (!dryRun)
                    journal.MarkUndoFailed(change.id, UndoConflictReasonText(*conflict),
                                           conflict->path != put && conflict->path != source ? conflict->path
                                           : source != put                                   ? source
                                                                                             : QString());
            } else {
                step.result = UndoStepResult::Undone;
                ++summary.undone;
                if (!dryRun) {
                    journal.MarkUndone(change.id);
                    if (change.kind != ChangeKind::Trash) listed.Returned(source, change.oldPath);
                }
            }
        }
        run.steps.push_back(std::move(step));
    }
    if (!dryRun && !reversed.empty()) journal.EndUndo(batch);
    listed.ShowCurrent();
    return run;
}

void CmdUndoBatch(Session& session, BatchId batch, Reporter& reporter) {
    if (!Confirm(reporter, session.settings.Msgbox, Question::UndoBatch)) return;
    const UndoRun run = UndoBatch(session, batch, false);
    if (run.end == UndoRun::End::Refused)
        reporter.Report(UndoRefused{*run.refusedBy});
    else if (run.end == UndoRun::End::Finished)
        reporter.Report(run.summary);
    TellJournalFailure(session, reporter);
}

}  // namespace saffrel
