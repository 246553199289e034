// SPDX-License-Identifier: GPL-3.0-or-later
// What the change history costs: applying many renames with the journal against the same apply
// without it, undoing them, and opening the history window over a long history.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "core/FileFingerprint.h"
#include "filelist/ApplyRenames.h"
#include "headless/HeadlessWindow.h"
#include "history/HistoryUndo.h"
#include "history/SqliteChangeJournal.h"
#include "platform/FileSystemOps.h"
#include "ui/frmHistory.h"

namespace saffrel {
namespace {

// Measures the change history from four sides: applying renames with and without a journal,
// undoing a batch, taking the file data kept before a change, and showing the history window. The
// apply and undo benchmarks share Run, which owns the files, the session and the optional journal.
// The window benchmark fills a database with SQL instead, because its rows need no real files.
// Names are padded and carry a round number, such as "Track 00007-0", so that repeated applies ask
// for new names.
QString Numbered(const char* prefix, int i, int round) {
    return QString::fromLatin1(prefix) + QString::number(i).rightJustified(5, u'0') + u'-' +
           QString::number(round);
}

// A session over a folder of files, with or without a journal (in the same file system).
struct Run {
    // The members below are initialised before this body runs, so the folder, the file system and
    // the session are ready for use here.
    explicit Run(int count, bool journal) : count(count) {
        for (int i = 0; i < count; ++i) {
            QFile f(files.filePath(Numbered("Track ", i, 0) + QStringLiteral(".MP3")));
            if (!f.open(QIODevice::WriteOnly)) std::abort();
        }
        std::vector<FileItem> items;
        for (int i = 0; i < count; ++i) {
            FileItem item;
            item.Location = files.filePath(Numbered("Track ", i, 0) + QStringLiteral(".MP3"));
            item.Checked = true;
            items.push_back(item);
        }
        session.list.Append(std::move(items));
        // The database lies in the folder of the renamed files but gets no row in the list, so the
        // renames don't touch it.
        if (journal)
            session.journal =
                SqliteChangeJournal::Open(files.filePath(QStringLiteral(".history.sqlite")), *fs);
    }
    void Name(int round) {
        for (ItemIndex i = 1; i <= count; ++i) session.list.SetRenameName(i, Numbered("Title ", i, round));
    }

    int count;
    // Members are destroyed in reverse order, so the session and its journal go before this folder
    // is deleted with the database in it. In the same way fs has to stay above session, which is
    // built from it.
    QTemporaryDir files;
    HeadlessInteraction ui;
    HeadlessView view;
    std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    Session session{ui, view, *fs};
    CollectingReporter reporter;
};

// range(1): 0 without the journal, 1 with it.
void BM_ApplyItems(benchmark::State& state) {
    Run run(static_cast<int>(state.range(0)), state.range(1) != 0);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run.Name(++round);
        state.ResumeTiming();
        const ApplyCounts counts = ApplyItems(run.session, true, ApplyPolicy{false}, run.reporter);
        if (counts.applied != run.count) state.SkipWithError("not every file was renamed");
    }
    // Asked once after the loop, so a journal that failed in any round spoils the whole run
    // instead of showing as a fast one.
    if (run.session.Journal().TakeFailure()) state.SkipWithError("the journal failed");
    state.SetItemsProcessed(state.iterations() * run.count);
}
BENCHMARK(BM_ApplyItems)
    ->ArgNames({"files", "journal"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_UndoBatch(benchmark::State& state) {
    Run run(static_cast<int>(state.range(0)), true);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run.Name(++round);
        // Undo uses up its batch, so each iteration applies a new one while the clock is stopped.
        // The batch is looked up before the clock starts too, which leaves UndoBatch alone in the
        // measured time.
        ApplyItems(run.session, true, ApplyPolicy{false}, run.reporter);
        const std::optional<BatchId> batch = run.session.Journal().LastUndoableBatch();
        state.ResumeTiming();
        const UndoRun undone = UndoBatch(run.session, *batch, false);
        if (undone.summary.undone != run.count) state.SkipWithError("not every file went back");
    }
    state.SetItemsProcessed(state.iterations() * run.count);
}
BENCHMARK(BM_UndoBatch)->Arg(10000)->Unit(benchmark::kMillisecond);

// A history of 1,000 batches of ten renames, the newest of them shown when the window opens.
// What the history keeps of each file before a change: range(0) bytes per file; range(1) 0 for the
// status alone (device, inode, size, time), 1 for the whole fingerprint with the hash of the first
// 64 KiB. The files were just written, so their bytes come from the cache.
void BM_Fingerprint(benchmark::State& state) {
    constexpr int kFiles = 2000;
    QTemporaryDir files;
    // With 256 << 10 the content is 262,144 bytes, four times the hashed head; the 2,000 files
    // then take 500 MiB of temporary space. With 0 the files are empty, and the write check below
    // still holds as 0 equals 0.
    const QByteArray content(static_cast<qsizetype>(state.range(0)), 'x');
    std::vector<QString> paths;
    for (int i = 0; i < kFiles; ++i) {
        paths.push_back(files.filePath(Numbered("Track ", i, 0) + QStringLiteral(".MP3")));
        QFile f(paths.back());
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) std::abort();
    }
    const std::unique_ptr<FileSystemOps> system = NewPosixFileSystem();
    FileSystemOps& fs = *system;
    for (auto _ : state) {
        for (const QString& path : paths) {
            if (state.range(1) != 0) {
                benchmark::DoNotOptimize(TakeFingerprint(fs, path));
            } else {
                // Fresh objects for each file, so no result of the file before is carried over.
                FileIdentity identity;
                FileVersion version;
                benchmark::DoNotOptimize(fs.Identify(QFile::encodeName(path), identity, &version));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_Fingerprint)
    ->ArgNames({"bytes", "head"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({256 << 10, 0})
    ->Args({256 << 10, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_OpenHistoryWindow(benchmark::State& state) {
    // Has to be set before the QApplication is made, since the platform plugin is chosen in its
    // constructor. With offscreen the benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they have to live as long as it does. The
    // application is static because the library may call this function several times and a process
    // can have only one.
    static int argc = 1;
    static char name[] = "bench_history";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    // Opened and dropped at once, so that the journal sets up the database the inserts below write
    // to.
    SqliteChangeJournal::Open(path, *NewPosixFileSystem());
    {
        // The braces end the lives of db and query before removeDatabase, which Qt requires: a
        // connection must not be in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("filler"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        // One transaction for all rows. Otherwise SQLite would commit each insert separately,
        // which makes 11,000 commits for 1,000 batches.
        query.exec(QStringLiteral("BEGIN"));
        // Batch ids rise together with their times, so the last one inserted, with the id
        // state.range(0), is the newest. The check in the timed loop relies on this.
        for (int b = 1; b <= state.range(0); ++b) {
            query.exec(QStringLiteral("INSERT INTO batches(id, time, command, folder, files, undoable) "
                                      "VALUES(%1, %2, 'apply-all', '/home/user/Music/Album %1/', 10, 10)")
                           .arg(b)
                           .arg(QDateTime::currentMSecsSinceEpoch() - 1000000 + b));
            for (int c = 0; c < 10; ++c)
                query.exec(
                    QStringLiteral("INSERT INTO changes(batch, kind, old_path, new_path, state) VALUES("
                                   "%1, 0, '/home/user/Music/Album %1/track %2.mp3', "
                                   "'/home/user/Music/Album %1/Title %2.mp3', 1)")
                        .arg(b)
                        .arg(c));
        }
        query.exec(QStringLiteral("COMMIT"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("filler"));

    HeadlessInteraction ui;
    HeadlessView view;
    const std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    Session session(ui, view, *fs);
    session.journal = SqliteChangeJournal::Open(path, session.fs);
    CollectingReporter reporter;
    for (auto _ : state) {
        // Made anew in each iteration, so building, showing, drawing and destroying the window are
        // all in the measured time.
        frmHistory window(session, reporter);
        window.show();
        QApplication::processEvents();
        if (window.SelectedBatch() != state.range(0)) state.SkipWithError("the newest batch is not shown");
        // Rendering into a pixmap forces the painting, which an offscreen window might otherwise
        // put off.
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_OpenHistoryWindow)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace saffrel
