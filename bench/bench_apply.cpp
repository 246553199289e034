// SPDX-License-Identifier: GPL-3.0-or-later
// Applying rename names to many real files in a temporary folder, against renaming the same files
// with bare system calls, so the cost of the apply rules themselves shows.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "filelist/ApplyRenames.h"
#include "filelist/MoveAndDelete.h"
#include "headless/HeadlessWindow.h"
#include "platform/FileSystemOps.h"

namespace saffrel {
namespace {

// Times renaming and moving real, empty files in a temporary folder, through a headless session
// and, for comparison, through std::rename alone. The benchmarks create their files and rows or
// name lists first, then measure the operation on them. Files are not made again between
// iterations: an iteration starts from the names or the folder the previous one left, so new names
// carry the round number and moves alternate between two folders. A file that can't be created
// aborts the program, while a failed rename or an unexpected count marks the run as an error.
QString Numbered(const char* prefix, int i, int round) {
    return QString::fromLatin1(prefix) + QString::number(i).rightJustified(5, u'0') + u'-' +
           QString::number(round);
}

void CreateFiles(const QTemporaryDir& dir, int count) {
    for (int i = 0; i < count; ++i) {
        QFile f(dir.filePath(Numbered("Track ", i, 0) + QStringLiteral(".MP3")));
        if (!f.open(QIODevice::WriteOnly)) std::abort();
    }
}

void BM_ApplyItems(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    CreateFiles(dir, count);
    HeadlessInteraction ui;
    HeadlessView view;
    // Declared before the session built on it, so it is destroyed after the session.
    const std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    Session session(ui, view, *fs);
    CollectingReporter reporter;
    const ApplyPolicy policy{false};
    std::vector<FileItem> items;
    for (int i = 0; i < count; ++i) {
        FileItem item;
        item.Location = dir.filePath(Numbered("Track ", i, 0) + QStringLiteral(".MP3"));
        item.Checked = true;
        items.push_back(item);
    }
    session.list.Append(std::move(items));

    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // Rows count from 1 while the files were numbered from 0: in round 1 the first row goes
        // from "Track 00000-0" to "Title 00001-1", in round 2 to "Title 00001-2". Without the
        // round number, the second iteration would ask for names the files already have.
        for (ItemIndex i = 1; i <= count; ++i) session.list.SetRenameName(i, Numbered("Title ", i, round));
        state.ResumeTiming();
        const ApplyCounts counts = ApplyItems(session, true, policy, reporter);
        // A partial apply does less work, so its time must not pass as a result for count files.
        if (counts.applied != count) state.SkipWithError("not every file was renamed");
    }
    state.SetItemsProcessed(state.iterations() * count);
    // The file count is the N that Complexity(oN) fits the times of the two sizes against.
    state.SetComplexityN(count);
}
BENCHMARK(BM_ApplyItems)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_BareRenameCalls(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    CreateFiles(dir, count);
    std::vector<QByteArray> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        names.push_back(QFile::encodeName(dir.filePath(Numbered("Track ", i, 0) + ".MP3")));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // Paths are built and encoded while the clock is stopped, so that the timed loop below
        // makes the bare system calls with ready byte strings.
        std::vector<QByteArray> next;
        next.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            next.push_back(QFile::encodeName(dir.filePath(Numbered("Title ", i, round) + ".mp3")));
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            if (std::rename(names[i].constData(), next[i].constData()) != 0)
                state.SkipWithError("rename failed");
        // The targets just reached are the sources of the next round; with the old names kept, the
        // second round would look for files that are gone.
        names = std::move(next);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_BareRenameCalls)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The folder dialog answers with the folder the files go to next.
class MovingView : public HeadlessView {
  public:
    // Both arguments are ignored, so next has to be set before each move that asks for a folder.
    QString BrowseForFolder(const QString&, const QString&) override { return next; }
    QString next;
};

// Moving every checked item to another folder of the same file system and back, with the rows
// staying in the list: compare with BM_BareRenameCalls.
void BM_MoveCheckedItems(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("a"));
    QDir(dir.path()).mkdir(QStringLiteral("b"));
    std::vector<FileItem> items;
    for (int i = 0; i < count; ++i) {
        FileItem item;
        item.Location =
            dir.filePath(QStringLiteral("a/") + Numbered("Track ", i, 0) + QStringLiteral(".mp3"));
        QFile f(item.Location);
        if (!f.open(QIODevice::WriteOnly)) std::abort();
        item.Checked = true;
        items.push_back(item);
    }
    HeadlessInteraction ui;
    MovingView view;
    const std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    Session session(ui, view, *fs);
    CollectingReporter reporter;
    session.list.Append(std::move(items));
    bool toB = true;
    for (auto _ : state) {
        // The first iteration moves the files from a to b, the second back to a, and so on, so a
        // move never targets the folder the files are already in.
        view.next = dir.filePath(toB ? QStringLiteral("b") : QStringLiteral("a"));
        MoveItemFiles(session, false, reporter);
        toB = !toB;
    }
    // The check counts on exactly one message per MoveItemFiles call: after 8 iterations it
    // expects 8 messages, and any other number marks the run as failed.
    if (reporter.TakeMessages().size() != static_cast<qsizetype>(state.iterations()))
        state.SkipWithError("a move failed");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MoveCheckedItems)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace saffrel
