// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>

#include "filelist/RenameFixture.h"
#include "history/SqliteChangeJournal.h"
#include "support/QStringPrinter.h"

namespace saffrel::test {

// Points the desktop's trash into a folder of the test for its length.
class TrashInTemp {
  public:
    TrashInTemp() : old_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
    }
    ~TrashInTemp() {
        if (old_.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", old_);
    }
    QString Files() const { return data_.filePath(QStringLiteral("Trash/files")); }

  private:
    QTemporaryDir data_;
    QByteArray old_;
};

// A session over a folder of real files whose journal is an SQLite file of the test's own.
class HistoryFixture : public RenameFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(state.isValid());
        OpenJournal();
    }
    QString JournalPath() const { return state.filePath(QStringLiteral("history.sqlite")); }
    // The journal looks at the real disk, also where a test points the commands at a model: a
    // fingerprint reads the first bytes of a file from the disk itself.
    SqliteChangeJournal& OpenJournal(const JournalOptions& options = {}) {
        session.journal.reset();
        auto journal = SqliteChangeJournal::Open(JournalPath(), *fs.system, options);
        SqliteChangeJournal& opened = *journal;
        session.journal = std::move(journal);
        return opened;
    }
    ChangeJournal& Journal() { return session.Journal(); }
    BatchRecord Newest() {
        const std::vector<BatchRecord> batches = Journal().Batches();
        EXPECT_FALSE(batches.empty());
        return batches.empty() ? BatchRecord{} : batches.front();
    }
    // The file read by a connection of the test's own, as another process would see it.
    std::vector<std::vector<QVariant>> Rows(const QString& sql) {
        std::vector<std::vector<QVariant>> rows;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-reader"));
            db.setDatabaseName(JournalPath());
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
            while (query.next()) {
                std::vector<QVariant> row;
                for (int c = 0; c < query.record().count(); ++c) row.push_back(query.value(c));
                rows.push_back(std::move(row));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("test-reader"));
        return rows;
    }
    void Execute(const QStringList& statements) {
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-writer"));
            db.setDatabaseName(JournalPath());
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            for (const QString& sql : statements) EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("test-writer"));
    }

    QTemporaryDir state;
};

}  // namespace saffrel::test
