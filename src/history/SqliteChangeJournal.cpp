// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/SqliteChangeJournal.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <string>

#include "core/MessageTexts.h"
#include "core/basFileControl.h"
#include "history/JournalFile.h"
#include "history/JournalSql.h"
#include "platform/JsonString.h"
#include "platform/ProcessTag.h"

namespace saffrel {

namespace {

// Marks are written when this many have gathered, or when the oldest waited this long.
constexpr size_t kMarkChunk = 512;
// Looked at only when a mark is added; no timer runs, so the last marks wait for a batch end, a
// read or the destructor.
constexpr qint64 kMarkDelayMs = 250;
// Id runs per UPDATE: one statement's fixed cost is paid for many changes.
constexpr size_t kIdsPerStatement = 500;

using journal_sql::Sql;
using journal_sql::Text;

HistoryCommand CommandOfKind(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::Rename:
            return HistoryCommand::ApplyThis;
        case ChangeKind::Move:
            return HistoryCommand::MoveThis;
        case ChangeKind::Trash:
        case ChangeKind::Delete:
            return HistoryCommand::DeleteThis;
    }
    return HistoryCommand::ApplyThis;
}

// The path whose folder a change is about: where a moved file went, where any other file was.
const QString& FolderPathOf(const PlannedChange& change) {
    return change.kind == ChangeKind::Move ? change.newPath : change.oldPath;
}

// Narrows folder (ending with "/", or empty for none yet) to the longest folder that also holds
// path. Most paths of a batch lie in the folder already, and cost no copy.
void Narrow(QString& folder, const QString& path) {
    if (folder.isEmpty()) {
        folder = FolderPart(path);
        return;
    }
    if (path.startsWith(folder)) return;
    qsizetype n = 0;
    while (n < folder.size() && n < path.size() && folder[n] == path[n]) ++n;
    // Cutting at the last common slash avoids half a name: "/a/bc/" and "/a/bd/x" agree in "/a/b",
    // which gives "/a/".
    const qsizetype slash = QStringView(folder).left(n).lastIndexOf(QLatin1Char('/'));
    folder = slash < 0 ? QStringLiteral("/") : folder.left(slash + 1);
}

// A fingerprint as members of the JSON row that InsertChanges expands: null where unknown. Unsigned
// numbers keep their bits in SQLite's signed integers.
void AppendFingerprint(std::string& out, const FileFingerprint& file) {
    if (!file.known) {
        out += ",null,null,null,null,null";
        return;
    }
    for (const qint64 number : {static_cast<qint64>(file.device), static_cast<qint64>(file.inode),
                                static_cast<qint64>(file.size), static_cast<qint64>(file.modifiedNs)}) {
        out += ',';
        out += std::to_string(number);
    }
    out += ',';
    out += file.hasHead ? std::to_string(static_cast<qint64>(file.head)) : std::string("null");
}

// Qt keeps connections in one table for the whole process, and adding a name again replaces the
// earlier connection, so each journal needs a name of its own.
QString NewConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("saffrel-history-%1").arg(++counter);
}

}  // namespace

SqliteChangeJournal::SqliteChangeJournal(QString path, FileSystemOps& fs, const JournalOptions& options)
    : path_(std::move(path)),
      connection_(NewConnectionName()),
      options_(options),
      fs_(fs),
      owner_(ThisProcessTag()) {}

std::unique_ptr<SqliteChangeJournal> SqliteChangeJournal::Open(const QString& path, FileSystemOps& fs,
                                                               const JournalOptions& options) {
    std::unique_ptr<SqliteChangeJournal> journal(new SqliteChangeJournal(path, fs, options));
    journal->opening_ = true;
    const bool opened = journal->OpenFile() && journal->PrepareSchema();
    if (opened && options.readOnly) {
        journal->opening_ = false;
        return journal;
    }
    if (opened && journal->TakeInGaps() && journal->SettleLeftOpen() && journal->DropOldBatches()) {
        journal->Prepare(
            journal->markResult_,
            Sql("UPDATE changes SET state = :state,"
                " new_path = CASE kind WHEN 2 THEN new_path ELSE :path END,"
                " trash_path = CASE kind WHEN 2 THEN :path ELSE trash_path END WHERE id = :id")) &&
            journal->Prepare(
                journal->markNote_,
                Sql("UPDATE changes SET state = :state, note = :note,"
                    " new_path = CASE WHEN :path = '' OR kind = 2 THEN new_path ELSE :path END,"
                    " trash_path = CASE WHEN :path <> '' AND kind = 2 THEN :path ELSE trash_path END"
                    " WHERE id = :id"));
    }
    journal->opening_ = false;
    return journal;
}

SqliteChangeJournal::~SqliteChangeJournal() {
    // FinishBatch writes marks only for an open batch that has a row; WriteMarks then covers the
    // others, such as those of an undo that was not ended.
    if (open_) {
        FinishBatch();
        WriteMarks();
    }
    Close();
    if (QSqlDatabase::contains(connection_)) QSqlDatabase::removeDatabase(connection_);
}

// ---- the connection ----------------------------------------------------------------------------

bool SqliteChangeJournal::Prepare(std::optional<QSqlQuery>& query, const QString& sql) {
    if (!open_) return false;
    query.emplace(QSqlDatabase::database(connection_, false));
    if (query->prepare(sql)) return true;
    Fail(query->lastError());
    return false;
}

// A failed statement closes the whole journal through Fail, and SQLite rolls an open transaction
// back when its connection closes. Callers therefore just return, without a ROLLBACK of their own.
bool SqliteChangeJournal::Run(QSqlQuery& query) {
    if (!open_) return false;
    if (query.exec()) return true;
    Fail(query.lastError());
    return false;
}

bool SqliteChangeJournal::Run(const QString& sql) {
    if (!open_) return false;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (query.exec(sql)) return true;
    Fail(query.lastError());
    return false;
}

// The sync level is set before BEGIN because SQLite refuses to change it inside a transaction.
bool SqliteChangeJournal::Begin(bool durable) {
    // Intents must be on the disk before the change they announce; marks can wait for the next sync.
    // Statements rather than the driver's transaction calls, whose errors lose SQLite's code. Every
    // transaction here writes: taking the lock at its start means that no other process can have
    // written since it began to read (ids are given from what it read).
    return Run(durable ? Sql("PRAGMA synchronous=FULL") : Sql("PRAGMA synchronous=NORMAL")) &&
           Run(Sql("BEGIN IMMEDIATE"));
}

bool SqliteChangeJournal::Commit() {
    if (!open_) return false;
    QSqlQuery commit(QSqlDatabase::database(connection_, false));
    if (commit.exec(Sql("COMMIT"))) return true;
    // Taken before the ROLLBACK, which runs on the same query and would replace the error.
    const QSqlError error = commit.lastError();
    commit.exec(Sql("ROLLBACK"));
    Fail(error);
    return false;
}

void SqliteChangeJournal::Fail(const QSqlError& error) {
    bool numeric = false;
    // The driver gives SQLite's code as text; when that is no number, the failure counts as Other.
    const int code = error.nativeErrorCode().toInt(&numeric);
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    Fail(numeric ? JournalFailureKindOf(code) : JournalFailureKind::Other, text);
}

void SqliteChangeJournal::Fail(JournalFailureKind kind, const QString& detail) {
    const bool first = !failure_;
    Close();
    if (!first) return;
    JournalFailure failure{kind, path_, detail};
    if (kind == JournalFailureKind::Corrupt) {
        // Put aside, never deleted: what it still holds may be read with other tools. Only while it
        // opens, so that a start can begin a new history; a run that found the damage later has
        // acted on what it read, and says so instead.
        if (opening_ && options_.putAsideDamaged) {
            failure.detail = PutJournalAside(path_, fs_);
            if (failure.detail.isEmpty()) failure = {JournalFailureKind::Other, path_, detail};
        } else {
            failure.kind = JournalFailureKind::Damaged;
        }
    }
    failure_ = failure;
}

void SqliteChangeJournal::Close() {
    open_ = false;
    if (batch_ && batch_->id != 0) failedBatch_ = std::move(batch_);
    batch_.reset();
    pending_.clear();
    markResult_.reset();
    markNote_.reset();
    // Closing invalidates the queries of the callers that are still alive; the connection itself
    // is removed once none is left.
    if (QSqlDatabase::contains(connection_)) QSqlDatabase::database(connection_, false).close();
}

std::optional<JournalFailure> SqliteChangeJournal::TakeFailure() {
    // Handed out once, but failure_ stays set, which is what keeps Fail from recording a second
    // one.
    if (!failure_ || failureTaken_) return std::nullopt;
    failureTaken_ = true;
    return failure_;
}

// ---- start-up ------------------------------------------------------------------------------------

void SqliteChangeJournal::MarkUnrecorded(const PlannedChange& change) {
    if (unrecordedMarked_ || options_.readOnly || !failure_) return;
    // The intents written before recording stopped are on disk, and the next start settles them.
    if (failedBatch_ && TakePlanned(*failedBatch_, change) != 0) return;
    unrecordedMarked_ = true;
    LeaveUnrecordedMark(path_, {QDateTime::currentMSecsSinceEpoch(), owner_});
}

// ---- recording ---------------------------------------------------------------------------------

void SqliteChangeJournal::StartBatch(HistoryCommand command, bool item, bool implicit) {
    batch_.emplace();
    batch_->command = command;
    batch_->item = item;
    batch_->implicit = implicit;
    // depth counts the BeginBatch and BeginItemBatch calls still waiting for their EndBatch. An
    // implicit batch has no such call and ends with its first mark.
    batch_->depth = implicit ? 0 : 1;
}

void SqliteChangeJournal::BeginBatch(HistoryCommand command) {
    if (!open_) return;
    // A command run inside another one joins the outer batch, which keeps the outer command's
    // name.
    if (batch_ && batch_->depth > 0) {
        ++batch_->depth;
        return;
    }
    // A batch can still be here at depth 0: an item batch waiting for more, or an implicit one
    // whose change was not marked.
    FinishBatch();
    StartBatch(command, false, false);
}

void SqliteChangeJournal::BeginItemBatch(HistoryCommand command) {
    if (!open_) return;
    // An item batch stays open at depth 0 after its EndBatch, so later item commands join it. Two
    // in a row take depth from 1 to 0, to 1 and to 0 again, and become one batch until
    // CloseItemBatch, another BeginBatch or a read ends it.
    if (batch_ && (batch_->depth > 0 || batch_->item)) {
        ++batch_->depth;
        return;
    }
    FinishBatch();
    StartBatch(command, true, false);
}

void SqliteChangeJournal::EndBatch() {
    if (!batch_ || batch_->depth == 0) return;
    if (--batch_->depth > 0) return;
    // The marks of an item batch are written now, since it may rest for long before the next
    // command.
    if (batch_->item)
        WriteMarks();
    else
        FinishBatch();
}

void SqliteChangeJournal::CloseItemBatch() {
    if (!batch_ || !batch_->item) return;
    if (batch_->depth == 0)
        FinishBatch();
    else
        batch_->item = false;  // it ends with the command that runs now
}

bool SqliteChangeJournal::WriteBatchRow() {
    if (batch_->id != 0) return true;
    QSqlQuery insert(QSqlDatabase::database(connection_, false));
    insert.prepare(
        Sql("INSERT INTO batches(time, command, folder, owner) VALUES(:time, :command, :folder, :owner)"));
    insert.bindValue(QStringLiteral(":time"), QDateTime::currentMSecsSinceEpoch());
    insert.bindValue(QStringLiteral(":command"), Text(HistoryCommandKey(batch_->command)));
    insert.bindValue(QStringLiteral(":folder"), Text(batch_->folder));
    insert.bindValue(QStringLiteral(":owner"), owner_);
    if (!Run(insert)) return false;
    batch_->id = insert.lastInsertId().toLongLong();
    return true;
}

bool SqliteChangeJournal::InsertChanges(const std::vector<PlannedChange>& changes,
                                        const std::vector<FileFingerprint>& files, ChangeId& first) {
    QSqlQuery last(QSqlDatabase::database(connection_, false));
    // Inside the write transaction nobody else adds rows, so the ids can be given here.
    if (!last.exec(Sql("SELECT coalesce(max(id), 0) FROM changes")) || !last.next()) {
        Fail(last.lastError());
        return false;
    }
    first = last.value(0).toLongLong() + 1;
    last.finish();
    // All rows go in one statement that SQLite expands from one JSON text: binding row by row
    // is what writing many intents would cost most.
    std::string plan;
    plan.reserve(changes.size() * 96);
    plan += '[';
    for (size_t i = 0; i < changes.size(); ++i) {
        const PlannedChange& change = changes[i];
        if (i > 0) plan += ',';
        plan += '[';
        plan += std::to_string(static_cast<int>(change.kind));
        plan += ',';
        AppendJsonString(plan, change.oldPath);
        plan += ',';
        AppendJsonString(plan, change.newPath);
        AppendFingerprint(plan, files[i]);
        plan += ']';
        Narrow(batch_->folder, FolderPathOf(change));
    }
    plan += ']';
    QSqlQuery insert(QSqlDatabase::database(connection_, false));
    insert.prepare(
        Sql("INSERT INTO changes(id, batch, kind, old_path, new_path, state,"
            " file_dev, file_ino, file_size, file_mtime, file_head)"
            " SELECT :first + key, :batch, json_extract(value, '$[0]'), json_extract(value, '$[1]'),"
            " json_extract(value, '$[2]'), 0, json_extract(value, '$[3]'), json_extract(value, '$[4]'),"
            " json_extract(value, '$[5]'), json_extract(value, '$[6]'), json_extract(value, '$[7]')"
            " FROM json_each(:plan)"));
    insert.bindValue(QStringLiteral(":first"), first);
    insert.bindValue(QStringLiteral(":batch"), batch_->id);
    insert.bindValue(QStringLiteral(":plan"),
                     QString::fromUtf8(plan.data(), static_cast<qsizetype>(plan.size())));
    if (!Run(insert)) return false;
    if (insert.numRowsAffected() != static_cast<int>(changes.size())) {
        Fail(JournalFailureKind::Other, QStringLiteral("intents not written"));
        return false;
    }
    return true;
}

bool SqliteChangeJournal::SetStates(ChangeState state, const std::vector<ChangeId>& ids) {
    if (ids.empty()) return true;
    std::vector<ChangeId> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    // The changes of a batch have neighbouring ids, so the ids go as runs.
    QStringList terms;
    QString singles;
    const auto flush = [&](bool last) -> bool {
        if (!last && terms.size() < static_cast<qsizetype>(kIdsPerStatement)) return true;
        if (!singles.isEmpty()) terms << QStringLiteral("id IN (") + singles + QLatin1Char(')');
        singles.clear();
        if (terms.isEmpty()) return true;
        QSqlQuery update(QSqlDatabase::database(connection_, false));
        // A mark by state alone carries no reason: the note of an earlier mark no longer holds.
        const bool ok = update.exec(
            QStringLiteral("UPDATE changes SET state = %1, note = '' WHERE ").arg(static_cast<int>(state)) +
            terms.join(QStringLiteral(" OR ")));
        terms.clear();
        if (!ok) Fail(update.lastError());
        return ok;
    };
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] <= sorted[j] + 1) ++j;
        if (sorted[j] - sorted[i] >= 2) {
            terms << QStringLiteral("id BETWEEN %1 AND %2").arg(sorted[i]).arg(sorted[j]);
        } else {
            for (size_t k = i; k <= j; ++k) {
                if (!singles.isEmpty()) singles += QLatin1Char(',');
                singles += QString::number(sorted[k]);
            }
            if (singles.size() > 4096) {
                terms << QStringLiteral("id IN (") + singles + QLatin1Char(')');
                singles.clear();
            }
        }
        i = j + 1;
        if (!flush(false)) return false;
    }
    return flush(true);
}

void SqliteChangeJournal::Plan(const std::vector<PlannedChange>& changes) {
    if (!open_ || !batch_ || changes.empty()) {
        if (!changes.empty()) MarkUnrecorded(changes.front());
        return;
    }
    if (batch_->id == 0) Narrow(batch_->folder, FolderPathOf(changes.front()));
    // Each file as it is before the command touches any of them.
    std::vector<FileFingerprint> files;
    files.reserve(changes.size());
    for (const PlannedChange& change : changes) files.push_back(TakeFingerprint(fs_, change.oldPath));
    ChangeId first = 0;
    // Known as planned only once on disk: a change whose intent was lost is made unrecorded.
    if (!Begin(true) || !WriteBatchRow() || !InsertChanges(changes, files, first) || !Commit()) return;
    batch_->planned.reserve(batch_->planned.size() + changes.size());
    for (size_t i = 0; i < changes.size(); ++i)
        batch_->planned.push_back({first + static_cast<ChangeId>(i), changes[i]});
}

ChangeId SqliteChangeJournal::Intend(const PlannedChange& change) {
    if (!open_) {
        MarkUnrecorded(change);
        return 0;
    }
    if (!batch_) StartBatch(CommandOfKind(change.kind), false, true);
    if (const ChangeId planned = TakePlanned(*batch_, change)) return planned;
    if (batch_->id == 0) Narrow(batch_->folder, FolderPathOf(change));
    const FileFingerprint file = TakeFingerprint(fs_, change.oldPath);
    ChangeId id = 0;
    if (!Begin(true) || !WriteBatchRow() || !InsertChanges({change}, {file}, id) || !Commit()) {
        MarkUnrecorded(change);
        return 0;
    }
    return id;
}

void SqliteChangeJournal::NoteTemporary(ChangeId id, const QString& temporaryPath) {
    if (!open_ || id == 0) return;
    // Written with the marks so far before the file takes the name, so that a killed run leaves it
    // behind; not synced, as the marks are not: a change of letter case goes through here for every
    // file, and a power cut that loses the note leaves the change unclear, never done.
    const Temporary temporary{id, temporaryPath};
    WriteMarks(&temporary);
}

ChangeId SqliteChangeJournal::TakePlanned(OpenBatch& batch, const PlannedChange& change) {
    const auto same = [&](const OpenBatch::Planned& p) {
        return p.id != 0 && p.change.kind == change.kind && p.change.oldPath == change.oldPath &&
               p.change.newPath == change.newPath;
    };
    // A command makes its changes in the order it planned them: the next one is the one.
    while (batch.next < batch.planned.size() && batch.planned[batch.next].id == 0) ++batch.next;
    if (batch.next < batch.planned.size() && same(batch.planned[batch.next])) {
        const ChangeId id = batch.planned[batch.next].id;
        batch.planned[batch.next++].id = 0;
        return id;
    }
    // Out of order (a batch that walks the other way): looked up once by the old path.
    if (batch.byOldPath.isEmpty() && !batch.planned.empty())
        for (size_t i = 0; i < batch.planned.size(); ++i)
            batch.byOldPath.insert(batch.planned[i].change.oldPath, i);
    for (auto found = batch.byOldPath.constFind(change.oldPath);
         found != batch.byOldPath.constEnd() && found.key() == change.oldPath; ++found) {
        OpenBatch::Planned& planned = batch.planned[*found];
        if (!same(planned)) continue;
        const ChangeId id = planned.id;
        planned.id = 0;
        return id;
    }
    return 0;
}

void SqliteChangeJournal::AddMark(Mark mark) {
    if (!open_ || mark.id == 0) return;
    // The clock starts with the first mark of a group, so it measures how long the oldest one has
    // waited.
    if (pending_.empty()) pendingSince_.start();
    pending_.push_back(std::move(mark));
    // An implicit batch holds a single change, so its mark completes it.
    if (batch_ && batch_->implicit) {
        FinishBatch();
    } else if (pending_.size() >= kMarkChunk || pendingSince_.elapsed() >= kMarkDelayMs) {
        WriteMarks();
    }
}

void SqliteChangeJournal::MarkDone(ChangeId id, const QString& resultPath) {
    // With an empty resultPath the mark only sets the state, and the planned path stays in the
    // row.
    AddMark({id, ChangeState::Done, resultPath, {}});
}

void SqliteChangeJournal::MarkNotDone(ChangeId id, const QString& reason) {
    AddMark({id, ChangeState::NotDone, {}, reason});
}

bool SqliteChangeJournal::WriteMarks(const Temporary* temporary) {
    if (pending_.empty() && !temporary) return open_;
    if (!Begin(false)) return false;
    if (temporary) {
        QSqlQuery note(QSqlDatabase::database(connection_, false));
        note.prepare(Sql("UPDATE changes SET temp_path = :path WHERE id = :id"));
        note.bindValue(QStringLiteral(":path"), Text(temporary->path));
        note.bindValue(QStringLiteral(":id"), temporary->id);
        if (!Run(note)) return false;
    }
    // Most marks set a state only; those go together, by state.
    std::vector<ChangeId> byState[6];
    for (const Mark& mark : pending_) {
        QSqlQuery* query = nullptr;
        if (!mark.note.isEmpty()) {
            query = &*markNote_;
            query->bindValue(QStringLiteral(":note"), Text(mark.note));
            query->bindValue(QStringLiteral(":path"), Text(mark.resultPath));
        } else if (!mark.resultPath.isEmpty()) {
            query = &*markResult_;
            query->bindValue(QStringLiteral(":path"), mark.resultPath);
        } else {
            byState[static_cast<int>(mark.state)].push_back(mark.id);
            continue;
        }
        query->bindValue(QStringLiteral(":state"), static_cast<int>(mark.state));
        query->bindValue(QStringLiteral(":id"), mark.id);
        if (!Run(*query)) return false;
    }
    for (int state = 0; state < 6; ++state)
        if (!SetStates(static_cast<ChangeState>(state), byState[state])) return false;
    pending_.clear();
    return Commit();
}

void SqliteChangeJournal::FinishBatch() {
    if (!batch_) return;
    OpenBatch batch = std::move(*batch_);
    batch_.reset();
    if (!open_ || batch.id == 0) return;
    if (!WriteMarks() || !Begin(false)) return;
    // Every change that was tried has its mark by now: the rest were never started.
    QSqlQuery rest(QSqlDatabase::database(connection_, false));
    rest.prepare(Sql("UPDATE changes SET state = 2, note = :note WHERE state = 0 AND batch = :batch"));
    rest.bindValue(QStringLiteral(":note"), Text(NotStartedNote()));
    rest.bindValue(QStringLiteral(":batch"), batch.id);
    QSqlQuery folder(QSqlDatabase::database(connection_, false));
    folder.prepare(Sql("UPDATE batches SET folder = :folder, owner = '' WHERE id = :batch"));
    folder.bindValue(QStringLiteral(":folder"), Text(batch.folder));
    folder.bindValue(QStringLiteral(":batch"), batch.id);
    if (Run(rest) && Run(folder) && UpdateCounts(batch.id, true)) Commit();
}

bool SqliteChangeJournal::UpdateCounts(BatchId id, bool dropWhenEmpty) {
    QSqlQuery count(QSqlDatabase::database(connection_, false));
    // The files, not the changes: the renames of one shown item in automatic apply mode change one
    // file many times. A file keeps its device and inode through its renames; a change whose file
    // could not be told counts as a file of its own.
    const QString reachedDisk = identityColumns_
                                    ? QStringLiteral(
                                          "count(DISTINCT CASE WHEN state IN (1, 3, 4, 5) THEN"
                                          " coalesce(file_dev || ':' || file_ino, 'change ' || id) END)")
                                    : QStringLiteral("coalesce(sum(state IN (1, 3, 4, 5)), 0)");
    count.prepare(QStringLiteral("UPDATE batches SET (files, undoable, undone, unclear) = (SELECT ") +
                  reachedDisk +
                  QStringLiteral(", coalesce(sum(state = 1 AND kind <> 3), 0),"
                                 " coalesce(sum(state = 5), 0), coalesce(sum(state = 3), 0)"
                                 " FROM changes WHERE batch = :batch) WHERE id = :batch"));
    count.bindValue(QStringLiteral(":batch"), id);
    if (!Run(count)) return false;
    if (!dropWhenEmpty) return true;
    // A batch that changed nothing on disk is no part of the history.
    for (const char* sql : {"DELETE FROM changes WHERE batch = :batch AND"
                            " (SELECT files FROM batches WHERE id = :batch) = 0",
                            "DELETE FROM batches WHERE id = :batch AND files = 0"}) {
        QSqlQuery drop(QSqlDatabase::database(connection_, false));
        drop.prepare(Sql(sql));
        drop.bindValue(QStringLiteral(":batch"), id);
        if (!Run(drop)) return false;
    }
    return true;
}

// ---- reading -----------------------------------------------------------------------------------

bool SqliteChangeJournal::BeforeRead() {
    // Ends a resting item batch, so that the reader sees its final folder and counts. A batch
    // whose command still runs stays open, and only its marks are written.
    if (batch_ && batch_->item && batch_->depth == 0) FinishBatch();
    return WriteMarks();
}

std::optional<BatchRecord> SqliteChangeJournal::ReadBatch(QSqlQuery& query) {
    BatchRecord batch;
    batch.id = query.value(0).toLongLong();
    batch.timeMs = query.value(1).toLongLong();
    batch.command = query.value(2).toString();
    batch.folder = query.value(3).toString();
    batch.files = query.value(4).toInt();
    batch.undoable = query.value(5).toInt();
    batch.undone = query.value(6).toInt();
    batch.unclear = query.value(7).toInt();
    return batch;
}

// ReadBatch takes the values by position, so the order here and the indexes there must change
// together.
#define SAFFREL_BATCH_COLUMNS "id, time, command, folder, files, undoable, undone, unclear"

std::vector<BatchRecord> SqliteChangeJournal::Batches() {
    std::vector<BatchRecord> batches;
    if (!BeforeRead()) return batches;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // Rows are read once from front to back, so Qt need not keep the earlier ones in memory.
    query.setForwardOnly(true);
    if (!query.exec(Sql("SELECT " SAFFREL_BATCH_COLUMNS " FROM batches ORDER BY id DESC"))) {
        Fail(query.lastError());
        return {};
    }
    while (query.next()) batches.push_back(*ReadBatch(query));
    return batches;
}

std::optional<BatchRecord> SqliteChangeJournal::Batch(BatchId id) {
    if (!BeforeRead()) return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(Sql("SELECT " SAFFREL_BATCH_COLUMNS " FROM batches WHERE id = :id"));
    query.bindValue(QStringLiteral(":id"), id);
    // An unknown id and a failed read give the same empty answer; TakeFailure tells them apart.
    if (!Run(query) || !query.next()) return std::nullopt;
    return ReadBatch(query);
}

std::vector<ChangeRecord> SqliteChangeJournal::Changes(BatchId id) {
    std::vector<ChangeRecord> changes;
    if (!BeforeRead()) return changes;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT ") + ChangeColumns() +
                  QStringLiteral(" FROM changes WHERE batch = :batch ORDER BY id"));
    query.bindValue(QStringLiteral(":batch"), id);
    if (!Run(query)) return {};
    while (query.next()) {
        ChangeRecord change = ReadChange(query, 0);
        change.batch = id;
        changes.push_back(std::move(change));
    }
    // A read cut off by damage is no list of the batch's changes.
    if (query.lastError().isValid()) {
        Fail(query.lastError());
        return {};
    }
    return changes;
}

QString SqliteChangeJournal::ChangeColumns() const {
    return identityColumns_ ? QStringLiteral(
                                  "id, kind, old_path, new_path, trash_path, state, note, temp_path,"
                                  " file_dev, file_ino, file_size, file_mtime, file_head")
                            : QStringLiteral(
                                  "id, kind, old_path, new_path, trash_path, state, note, '',"
                                  " NULL, NULL, NULL, NULL, NULL");
}

ChangeRecord SqliteChangeJournal::ReadChange(QSqlQuery& query, int first) const {
    ChangeRecord change;
    change.id = query.value(first).toLongLong();
    change.kind = static_cast<ChangeKind>(query.value(first + 1).toInt());
    change.oldPath = query.value(first + 2).toString();
    change.newPath = query.value(first + 3).toString();
    change.trashPath = query.value(first + 4).toString();
    change.state = static_cast<ChangeState>(query.value(first + 5).toInt());
    change.note = query.value(first + 6).toString();
    change.temporaryPath = query.value(first + 7).toString();
    if (!query.value(first + 10).isNull()) {
        FileFingerprint& file = change.file;
        file.known = true;
        file.device = static_cast<std::uint64_t>(query.value(first + 8).toLongLong());
        file.inode = static_cast<std::uint64_t>(query.value(first + 9).toLongLong());
        file.size = query.value(first + 10).toLongLong();
        file.modifiedNs = query.value(first + 11).toLongLong();
        file.hasHead = !query.value(first + 12).isNull();
        file.head = static_cast<std::uint64_t>(query.value(first + 12).toLongLong());
    }
    return change;
}

std::optional<BatchRecord> SqliteChangeJournal::LaterBatchTouching(BatchId id) {
    if (!BeforeRead()) return std::nullopt;
    // A deletion for good blocks nothing: it can never be undone first, and the undo that meets
    // its missing file names that file. Only later batches that an undo would still change are
    // read, through the index of batches; SQLite makes a passing index of this batch's paths.
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(
        Sql("WITH mine(path) AS ("
            " SELECT old_path FROM changes WHERE batch = :batch AND state = 1 AND kind <> 3"
            " UNION SELECT new_path FROM changes WHERE batch = :batch AND state = 1 AND kind <> 3 AND "
            "new_path <> '')"
            " SELECT max(c.batch) FROM changes c"
            " WHERE c.batch IN (SELECT id FROM batches WHERE id > :batch AND undoable > 0)"
            " AND c.state = 1 AND c.kind <> 3"
            " AND (c.old_path IN (SELECT path FROM mine) OR c.new_path IN (SELECT path FROM mine))"));
    query.bindValue(QStringLiteral(":batch"), id);
    if (!Run(query) || !query.next() || query.value(0).isNull()) return std::nullopt;
    const BatchId later = query.value(0).toLongLong();
    query.finish();
    return Batch(later);
}

std::optional<BatchId> SqliteChangeJournal::LastUndoableBatch() {
    if (!BeforeRead()) return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // undoable leaves out deletions for good, so a batch made up of those alone is passed over.
    if (!query.exec(Sql("SELECT id FROM batches WHERE undoable > 0 ORDER BY id DESC LIMIT 1"))) {
        Fail(query.lastError());
        return std::nullopt;
    }
    if (!query.next()) return std::nullopt;
    return query.value(0).toLongLong();
}

std::vector<JournalGap> SqliteChangeJournal::GapsAfter(qint64 timeMs) {
    std::vector<JournalGap> gaps;
    if (!identityColumns_ || !BeforeRead()) return gaps;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(Sql("SELECT time, process FROM gaps WHERE time > :time ORDER BY time"));
    query.bindValue(QStringLiteral(":time"), timeMs);
    if (!Run(query)) return gaps;
    while (query.next()) gaps.push_back({query.value(0).toLongLong(), query.value(1).toString()});
    return gaps;
}

// ---- undo --------------------------------------------------------------------------------------

void SqliteChangeJournal::BeginUndo(BatchId batch, const std::vector<ChangeId>& changes) {
    // Committed with full sync before the first file is put back. After a crash the owner and the
    // Undoing states are then on the disk for SettleLeftOpen to find.
    if (!BeforeRead() || !Begin(true)) return;
    // The batch is this process's to settle while the undo runs.
    QSqlQuery owner(QSqlDatabase::database(connection_, false));
    owner.prepare(Sql("UPDATE batches SET owner = :owner WHERE id = :batch"));
    owner.bindValue(QStringLiteral(":owner"), owner_);
    owner.bindValue(QStringLiteral(":batch"), batch);
    if (Run(owner) && SetStates(ChangeState::Undoing, changes)) Commit();
}

void SqliteChangeJournal::MarkUndone(ChangeId id) { AddMark({id, ChangeState::Undone, {}, {}}); }

void SqliteChangeJournal::MarkUndoFailed(ChangeId id, const QString& note, const QString& resultPath) {
    AddMark({id, ChangeState::Done, resultPath, note.isEmpty() ? QStringLiteral("-") : note});
}

void SqliteChangeJournal::EndUndo(BatchId batch) {
    if (!WriteMarks() || !Begin(false)) return;
    QSqlQuery finished(QSqlDatabase::database(connection_, false));
    finished.prepare(Sql("UPDATE batches SET owner = '' WHERE id = :batch"));
    finished.bindValue(QStringLiteral(":batch"), batch);
    // The batch is kept whatever its counts say: a batch that was undone stays in the history as
    // such.
    if (Run(finished) && UpdateCounts(batch, false)) Commit();
}

}  // namespace saffrel
