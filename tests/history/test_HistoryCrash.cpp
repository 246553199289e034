// SPDX-License-Identifier: GPL-3.0-or-later
// A run killed in the middle of a batch: the command-line tool renames a folder of files with the
// history on and is killed with SIGKILL partway; the next opening of the history must agree with
// the disk, and undo must give every file its name back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include "history/SqliteChangeJournal.h"
#include "support/CliProcess.h"
#include "support/QStringPrinter.h"

#ifndef SAFFREL_CLI
#error "the build passes the path of saffrel-cli"
#endif

namespace saffrel::test {
namespace {

constexpr int kFiles = 3000;

QString Name(int i) { return QStringLiteral("f%1.mp3").arg(i, 4, 10, QLatin1Char('0')); }
QString Renamed(int i) { return QStringLiteral("F%1.mp3").arg(i, 4, 10, QLatin1Char('0')); }

class CrashTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(files.isValid() && state.isValid());
        for (int i = 0; i < kFiles; ++i) {
            QFile f(files.filePath(Name(i)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(Name(i).toUtf8());
        }
        QFile settings(state.filePath("saffrel.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Modify]\nUpper=1\n[Extension]\nHistory=1\n");
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SAFFREL_SETTINGS"), state.filePath("saffrel.ini"));
        env.insert(QStringLiteral("SAFFREL_HISTORY"), HistoryPath());
    }
    QString HistoryPath() const { return state.filePath("history.sqlite"); }
    QSet<QString> OnDisk() const {
        const QStringList names = QDir(files.path()).entryList(QDir::Files | QDir::Hidden);
        return QSet<QString>(names.begin(), names.end());
    }

    // Starts the apply and kills it once the file of position killAfter carries its new name.
    bool ApplyAndKill(int killAfter) {
        QProcess child;
        child.setProcessEnvironment(env);
        // Nobody reads its listing while it runs: a full pipe must not hold it up.
        child.setStandardOutputFile(QProcess::nullDevice());
        child.start(QStringLiteral(SAFFREL_CLI), {QStringLiteral("rename"), QStringLiteral("--modify"),
                                                  QStringLiteral("--apply"), files.path()});
        EXPECT_TRUE(child.waitForStarted());
        const QString watched = files.filePath(Renamed(killAfter));
        // Without an event loop only a wait tells that the child has ended, and it tells it once.
        bool ended = false;
        while (!ended && !QFile::exists(watched)) {
            ended = child.waitForFinished(0) || child.state() == QProcess::NotRunning;
            if (!ended) QThread::usleep(50);
        }
        const bool killed = !ended && child.state() == QProcess::Running;
        child.kill();  // SIGKILL
        child.waitForFinished();
        return killed;
    }

    QTemporaryDir files;
    QTemporaryDir state;
    QProcessEnvironment env;
};

TEST_F(CrashTest, AfterAKillTheHistoryAgreesWithTheDiskAndUndoGivesEveryNameBack) {
    const QSet<QString> original = OnDisk();
    int killedMidBatch = 0;
    for (const int killAfter : {0, kFiles / 4, kFiles / 2}) {
        SCOPED_TRACE(killAfter);
        killedMidBatch += ApplyAndKill(killAfter) ? 1 : 0;
        {
            // This opening is the next start: it settles what the killed run left open.
            const std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
            auto journal = SqliteChangeJournal::Open(HistoryPath(), *fs);
            ASSERT_TRUE(journal->Recording());
            const std::vector<BatchRecord> batches = journal->Batches();
            ASSERT_FALSE(batches.empty());
            const std::vector<ChangeRecord> changes = journal->Changes(batches.front().id);
            EXPECT_EQ(changes.size(), static_cast<size_t>(kFiles))
                << "every intent was written before the first rename";
            int done = 0;
            for (const ChangeRecord& change : changes) {
                const bool oldThere = QFile::exists(change.oldPath);
                const bool newThere = QFile::exists(change.newPath);
                if (change.state == ChangeState::Done) {
                    ++done;
                    EXPECT_TRUE(newThere && !oldThere) << change.newPath.toStdString();
                } else {
                    EXPECT_EQ(change.state, ChangeState::NotDone) << change.oldPath.toStdString();
                    EXPECT_TRUE(oldThere && !newThere) << change.oldPath.toStdString();
                }
            }
            EXPECT_GE(done, killAfter + 1);
            EXPECT_EQ(batches.front().files, done);
        }
        const CliRun undo = RunCli(QStringLiteral(SAFFREL_CLI), {QStringLiteral("undo")}, env);
        EXPECT_EQ(undo.exitCode, 0) << undo.err.toStdString();
        EXPECT_EQ(OnDisk(), original);
    }
    EXPECT_GE(killedMidBatch, 1) << "no run was killed before it ended";
}

}  // namespace
}  // namespace saffrel::test
