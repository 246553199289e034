// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QMultiHash>
#include <QSqlQuery>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/ChangeJournal.h"
#include "platform/FileSystemOps.h"

class QSqlError;

namespace saffrel {

struct JournalOptions {
    // How long a write waits for another program that holds the file.
    int busyTimeoutMs = 2000;
    // Only reads: nothing is settled, migrated or written, and a file the user may not write is
    // still read.
    bool readOnly = false;
    // A file found damaged while it is opened is put aside, so that a new history can start. Readers
    // and undo leave it where it is and say so.
    bool putAsideDamaged = true;
};

// The change history in an SQLite file (Qt SQL's driver), in write-ahead-log mode. A batch's
// intents go to disk in one transaction, synced, before its first change; the marks after each
// change are gathered and written in chunks without waiting for the disk, since a mark lost to a
// crash is recovered from the disk at the next start.
//
// Opening settles what a run before left open: the changes still intended or being undone, unless
// the process that wrote them still runs, are looked up on disk (ChangeSettlement). Batches beyond
// the newest 1,000 that are also older than 90 days are dropped. A damaged file is put aside.
class SqliteChangeJournal final : public ChangeJournal {
  public:
    static constexpr int kKeptBatches = 1000;
    static constexpr qint64 kKeptDays = 90;

    // Opens the file, making it and its folder when missing. A journal that could not be opened
    // records nothing, and TakeFailure says why. fs is the disk that changes a run before left open
    // are settled against, and that a damaged file is put aside on.
    static std::unique_ptr<SqliteChangeJournal> Open(const QString& path, FileSystemOps& fs,
                                                     const JournalOptions& options = {});
    ~SqliteChangeJournal() override;
    SqliteChangeJournal(const SqliteChangeJournal&) = delete;
    SqliteChangeJournal& operator=(const SqliteChangeJournal&) = delete;

    const QString& Path() const { return path_; }

    bool Recording() const override { return open_ && !options_.readOnly; }
    void BeginBatch(HistoryCommand command) override;
    void EndBatch() override;
    void BeginItemBatch(HistoryCommand command) override;
    void CloseItemBatch() override;
    void Plan(const std::vector<PlannedChange>& changes) override;
    ChangeId Intend(const PlannedChange& change) override;
    void MarkDone(ChangeId id, const QString& resultPath = {}) override;
    void MarkNotDone(ChangeId id, const QString& reason) override;
    void NoteTemporary(ChangeId id, const QString& temporaryPath) override;
    std::optional<JournalFailure> TakeFailure() override;
    std::vector<BatchRecord> Batches() override;
    std::optional<BatchRecord> Batch(BatchId id) override;
    std::vector<ChangeRecord> Changes(BatchId id) override;
    std::optional<BatchRecord> LaterBatchTouching(BatchId id) override;
    std::optional<BatchId> LastUndoableBatch() override;
    std::vector<JournalGap> GapsAfter(qint64 timeMs) override;
    void BeginUndo(BatchId batch, const std::vector<ChangeId>& changes) override;
    void MarkUndone(ChangeId id) override;
    void MarkUndoFailed(ChangeId id, const QString& note, const QString& resultPath = {}) override;
    void EndUndo(BatchId batch) override;

  private:
    SqliteChangeJournal(QString path, FileSystemOps& fs, const JournalOptions& options);

    struct OpenBatch {
        // Provided, not defaulted: clang decides whether an optional of a nested type with member
        // initializers can be made before the enclosing class is complete, and says no.
        OpenBatch() {}
        HistoryCommand command = HistoryCommand::ApplyThis;
        BatchId id = 0;  // 0 until its first change is written
        int depth = 0;
        bool item = false;      // stays open between the renames of the shown item
        bool implicit = false;  // a change made outside any batch: it ends with its mark
        QString folder;
        // The planned changes in their order; id 0 once the change was made.
        struct Planned {
            ChangeId id;
            PlannedChange change;
        };
        std::vector<Planned> planned;
        size_t next = 0;                        // the first that may not have been made yet
        QMultiHash<QString, size_t> byOldPath;  // made only when the changes come out of order
    };
    struct Mark {
        ChangeId id = 0;
        ChangeState state = ChangeState::Done;
        QString resultPath;
        QString note;
    };

    bool OpenFile();
    // For a reader: the file can be read, through a shared-memory file or, where none can be made,
    // as a file that does not change.
    bool ReadableWithoutWriting();
    bool PrepareSchema();
    bool SettleLeftOpen();
    // Notes the gaps that runs whose history failed left marks of, and removes the marks.
    bool TakeInGaps();
    // A change is about to be made while nothing is recorded: marked once per run.
    void MarkUnrecorded(const PlannedChange& change);
    bool DropOldBatches();
    bool Prepare(std::optional<QSqlQuery>& query, const QString& sql);
    bool Run(QSqlQuery& query);
    bool Run(const QString& sql);
    bool Begin(bool durable);
    bool Commit();
    void Fail(const QSqlError& error);
    void Fail(JournalFailureKind kind, const QString& detail);
    void Close();

    void StartBatch(HistoryCommand command, bool item, bool implicit);
    bool WriteBatchRow();
    // The id of a planned change, when this is one not made yet; 0 otherwise.
    static ChangeId TakePlanned(OpenBatch& batch, const PlannedChange& change);
    // Writes the changes as intended, with ids from first on, a few hundred rows per statement.
    // files: the fingerprint of each change's file, in the same order.
    bool InsertChanges(const std::vector<PlannedChange>& changes, const std::vector<FileFingerprint>& files,
                       ChangeId& first);
    // The same state for many changes, a few hundred per statement.
    bool SetStates(ChangeState state, const std::vector<ChangeId>& ids);
    void AddMark(Mark mark);
    struct Temporary {
        ChangeId id = 0;
        QString path;
    };
    // The marks gathered so far, and the temporary name of a change where one is given.
    bool WriteMarks(const Temporary* temporary = nullptr);
    void FinishBatch();
    // Reads see what was marked so far; a shown item's batch that waits for more renames ends.
    bool BeforeRead();
    bool UpdateCounts(BatchId id, bool dropWhenEmpty);
    std::optional<BatchRecord> ReadBatch(QSqlQuery& query);
    // The columns ReadChange reads, from the first on.
    QString ChangeColumns() const;
    ChangeRecord ReadChange(QSqlQuery& query, int first) const;

    QString path_;
    QString connection_;
    JournalOptions options_;
    FileSystemOps& fs_;
    QString owner_;
    bool open_ = false;
    std::optional<JournalFailure> failure_;
    bool failureTaken_ = false;
    std::optional<OpenBatch> batch_;
    // The batch that was open when recording stopped: its planned changes are on disk as intended.
    std::optional<OpenBatch> failedBatch_;
    bool opening_ = false;
    bool identityColumns_ = true;  // false for a history of the first format opened read-only
    bool unrecordedMarked_ = false;
    std::vector<Mark> pending_;
    QElapsedTimer pendingSince_;
    std::optional<QSqlQuery> markResult_, markNote_;
};

}  // namespace saffrel
