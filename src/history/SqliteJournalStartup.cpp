// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the history file: the connection, the schema and its upgrades, and what a start settles.
#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>

#include "history/ChangeSettlement.h"
#include "history/HistoryUndo.h"
#include "history/JournalFile.h"
#include "history/JournalSql.h"
#include "history/SqliteChangeJournal.h"
#include "platform/ProcessTag.h"

namespace saffrel {

namespace {

using journal_sql::Sql;
using journal_sql::Text;

constexpr int kSchemaVersion = 2;

const char* const kSchema[] = {
    "CREATE TABLE batches("
    " id INTEGER PRIMARY KEY,"
    " time INTEGER NOT NULL,"
    " command TEXT NOT NULL,"
    " folder TEXT NOT NULL DEFAULT '',"
    // The process writing or undoing the batch; empty once it is finished. A crash leaves it set.
    " owner TEXT NOT NULL DEFAULT '',"
    " files INTEGER NOT NULL DEFAULT 0,"
    " undoable INTEGER NOT NULL DEFAULT 0,"
    " undone INTEGER NOT NULL DEFAULT 0,"
    " unclear INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE changes("
    " id INTEGER PRIMARY KEY,"
    " batch INTEGER NOT NULL,"
    " kind INTEGER NOT NULL,"
    " old_path TEXT NOT NULL,"
    " new_path TEXT NOT NULL,"
    " trash_path TEXT NOT NULL DEFAULT '',"
    " state INTEGER NOT NULL,"
    " note TEXT NOT NULL DEFAULT '')",
    // Batches only grow at the end, so this index costs the same however long the history is. An
    // index on the paths would be written at random places of a tree that outgrows any cache.
    "CREATE INDEX changes_by_batch ON changes(batch)",
};

// From the first format to the second: the file each change was about, the temporary name of a
// rename in two steps, and the stretches that went unrecorded. Added columns cost no rewrite of the
// rows; a change of the first format has no fingerprint (NULL), which reads as unknown.
const char* const kUpgradeTo2[] = {
    "ALTER TABLE changes ADD COLUMN temp_path TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE changes ADD COLUMN file_dev INTEGER",
    "ALTER TABLE changes ADD COLUMN file_ino INTEGER",
    "ALTER TABLE changes ADD COLUMN file_size INTEGER",
    "ALTER TABLE changes ADD COLUMN file_mtime INTEGER",
    "ALTER TABLE changes ADD COLUMN file_head INTEGER",
    "CREATE TABLE gaps(id INTEGER PRIMARY KEY, time INTEGER NOT NULL, process TEXT NOT NULL DEFAULT '')",
};

}  // namespace

// ---- the connection ----------------------------------------------------------------------------

bool SqliteChangeJournal::OpenFile() {
    if (const QString reason = MakeHistoryFolder(path_); !reason.isEmpty()) {
        Fail(JournalFailureKind::CannotCreate, reason);
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        if (!db.isValid()) {
            // The driver is a plugin of its own package.
            Fail(JournalFailureKind::Other, db.lastError().text());
            return false;
        }
        db.setDatabaseName(path_);
        QString connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options_.busyTimeoutMs);
        if (options_.readOnly) connectOptions += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(connectOptions);
        if (!db.open()) {
            Fail(db.lastError());
            return false;
        }
    }
    open_ = true;
    // A reader keeps the file as it is; the mode is the file's own once it was set.
    if (options_.readOnly) return ReadableWithoutWriting();
    return Run(Sql("PRAGMA journal_mode=WAL")) && Run(Sql("PRAGMA synchronous=NORMAL"));
}

bool SqliteChangeJournal::ReadableWithoutWriting() {
    {
        QSqlQuery probe(QSqlDatabase::database(connection_, false));
        if (probe.exec(Sql("SELECT count(*) FROM sqlite_master")) && probe.next()) return true;
    }
    // A write-ahead-log file needs its shared-memory file beside it, which a folder the user may not
    // write into (a read-only mount) cannot take. No process writes such a file, so it is read as a
    // file that does not change; the log was folded into it when its last writer closed it.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    db.close();
    db.setDatabaseName(QUrl::fromLocalFile(path_).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?immutable=1"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    if (db.open()) return true;
    Fail(db.lastError());
    return false;
}

bool SqliteChangeJournal::PrepareSchema() {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!query.exec(Sql("PRAGMA user_version")) || !query.next()) {
        Fail(query.lastError());
        return false;
    }
    const int version = query.value(0).toInt();
    if (version > kSchemaVersion) {
        // Another program's newer history is not ours to change.
        Fail(JournalFailureKind::NewerFormat, {});
        return false;
    }
    if (version == kSchemaVersion) return true;
    if (options_.readOnly) {
        // Read as it is: what the first format lacks reads as unknown.
        identityColumns_ = version >= 2;
        return true;
    }
    query.finish();
    if (!Begin(true)) return false;
    if (version < 1)
        for (const char* statement : kSchema)
            if (!Run(Sql(statement))) return false;
    for (const char* statement : kUpgradeTo2)
        if (!Run(Sql(statement))) return false;
    return Run(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion)) && Commit();
}

// ---- start-up ------------------------------------------------------------------------------------

bool SqliteChangeJournal::SettleLeftOpen() {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!query.exec(Sql("SELECT id, owner, time FROM batches WHERE owner <> ''"))) {
        Fail(query.lastError());
        return false;
    }
    // The batches of a process that still runs are its own to finish.
    std::vector<std::pair<BatchId, qint64>> batches;
    while (query.next())
        if (!ProcessTagAlive(query.value(1).toString()))
            batches.emplace_back(query.value(0).toLongLong(), query.value(2).toLongLong());
    query.finish();
    if (batches.empty()) return true;

    std::vector<std::pair<ChangeRecord, SettledChange>> settled;
    ChangeSettler settler(fs_);
    query.prepare(QStringLiteral("SELECT ") + ChangeColumns() +
                  QStringLiteral(" FROM changes WHERE batch = :batch AND state IN (0, 4)"));
    for (const auto& [batch, timeMs] : batches) {
        query.bindValue(QStringLiteral(":batch"), batch);
        if (!Run(query)) return false;
        while (query.next()) {
            ChangeRecord change = ReadChange(query, 0);
            change.batch = batch;
            const SettledChange outcome = settler.Settle(change, timeMs);
            settled.emplace_back(std::move(change), outcome);
        }
    }
    query.finish();

    if (!Begin(false)) return false;
    std::vector<ChangeId> byState[6];
    QSqlQuery stranded(QSqlDatabase::database(connection_, false));
    stranded.prepare(Sql("UPDATE changes SET new_path = :path WHERE id = :id"));
    for (const auto& [change, outcome] : settled) {
        const ChangeState state = outcome.state;
        byState[static_cast<int>(state)].push_back(change.id);
        if (!outcome.strandedAt.isEmpty()) {
            stranded.bindValue(QStringLiteral(":path"), outcome.strandedAt);
            stranded.bindValue(QStringLiteral(":id"), change.id);
            if (!Run(stranded)) return false;
        }
        // A file that came back out of the trash before the crash has left its description there.
        if (change.kind == ChangeKind::Trash && state == ChangeState::Undone) {
            const QString info = TrashInfoPath(change.trashPath);
            if (!info.isEmpty()) fs_.Unlink(QFile::encodeName(info));
        }
    }
    for (int state = 0; state < 6; ++state)
        if (!SetStates(static_cast<ChangeState>(state), byState[state])) return false;
    QSqlQuery finished(QSqlDatabase::database(connection_, false));
    finished.prepare(Sql("UPDATE batches SET owner = '' WHERE id = :batch"));
    for (const auto& [batch, timeMs] : batches) {
        finished.bindValue(QStringLiteral(":batch"), batch);
        if (!Run(finished) || !UpdateCounts(batch, true)) return false;
    }
    return Commit();
}

bool SqliteChangeJournal::TakeInGaps() {
    const auto marks = UnrecordedMarks(path_);
    if (marks.empty()) return true;
    if (!Begin(true)) return false;
    QSqlQuery insert(QSqlDatabase::database(connection_, false));
    insert.prepare(Sql("INSERT INTO gaps(time, process) VALUES(:time, :process)"));
    for (const auto& [mark, gap] : marks) {
        insert.bindValue(QStringLiteral(":time"), gap.timeMs);
        insert.bindValue(QStringLiteral(":process"), Text(gap.process));
        if (!Run(insert)) return false;
    }
    if (!Commit()) return false;
    // Only once the gaps are in the file: a mark outlives any failure before.
    for (const auto& [mark, gap] : marks) QFile::remove(mark);
    return true;
}

bool SqliteChangeJournal::DropOldBatches() {
    const qint64 cutoff = QDateTime::currentMSecsSinceEpoch() - kKeptDays * 24 * 3600 * 1000;
    // Older than the newest kKeptBatches and older than kKeptDays: whichever keeps more.
    const QString old = QStringLiteral(
                            "SELECT id FROM batches WHERE time < :cutoff AND id < "
                            "(SELECT id FROM batches ORDER BY id DESC LIMIT 1 OFFSET %1)")
                            .arg(kKeptBatches - 1);
    if (!Begin(false)) return false;
    const QString drops[] = {QStringLiteral("DELETE FROM changes WHERE batch IN (") + old + QLatin1Char(')'),
                             QStringLiteral("DELETE FROM batches WHERE id IN (") + old + QLatin1Char(')')};
    for (const QString& sql : drops) {
        QSqlQuery drop(QSqlDatabase::database(connection_, false));
        drop.prepare(sql);
        drop.bindValue(QStringLiteral(":cutoff"), cutoff);
        if (!Run(drop)) return false;
    }
    return Commit();
}

}  // namespace saffrel
