// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a large tagged collection through the folder load, as the command line does it: the
// search, the tag readers, the icon keys, the duplicate test and the batched rows together.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "filelist/FileLoader.h"
#include "filelist/FolderLoader.h"
#include "filelist/ListCommands.h"
#include "filelist/ListViewRules.h"
#include "headless/HeadlessWindow.h"
#include "platform/FileSystemOps.h"

using namespace saffrel;

namespace {

void Append(QByteArray& out, const QByteArray& id, const QByteArray& text) {
    const QByteArray data = QByteArray(1, '\0') + text;  // encoding 0, then the text
    out += id;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((data.size() >> shift) & 0xFF);
    out += QByteArray(2, '\0');
    out += data;
}

// An ID3v2.3 tag with title, artist and album, some audio bytes and an ID3v1 trailer.
QByteArray TaggedMp3(int n) {
    QByteArray frames;
    Append(frames, "TIT2", "Track title number " + QByteArray::number(n));
    Append(frames, "TPE1", "Some artist " + QByteArray::number(n % 97));
    Append(frames, "TALB", "An album " + QByteArray::number(n % 31));
    frames += QByteArray(256, '\0');  // padding, as taggers leave it
    QByteArray file("ID3\x03\x00\x00", 6);
    const int size = static_cast<int>(frames.size());
    for (int shift = 21; shift >= 0; shift -= 7) file += static_cast<char>((size >> shift) & 0x7F);
    file += frames;
    for (int i = 0; i < 512; ++i)
        file += (i % 418 == 0) ? QByteArray("\xFF\xFB\x90\x64", 4) : QByteArray(1, '\0');
    QByteArray trailer("TAG");
    trailer += QByteArray("v1 title").leftJustified(30, '\0');
    trailer += QByteArray("v1 artist").leftJustified(30, '\0');
    trailer += QByteArray(30 + 4 + 30 + 1, '\0');
    file += trailer;
    return file;
}

struct Collection {
    QTemporaryDir dir;
    int files = 0;

    Collection(int folders, int perFolder) {
        for (int f = 0; f < folders; ++f) {
            const QString folder = dir.path() + QStringLiteral("/Artist %1/Album %2").arg(f / 10).arg(f);
            QDir().mkpath(folder);
            for (int i = 0; i < perFolder; ++i) {
                QFile file(folder +
                           QStringLiteral("/%1 - Track %2.mp3").arg(i, 4, 10, QLatin1Char('0')).arg(i));
                if (!file.open(QIODevice::WriteOnly)) continue;
                file.write(TaggedMp3(f * perFolder + i));
                ++files;
            }
        }
    }
};

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "bench_loading";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

Collection& SharedCollection(int total) {
    static std::unique_ptr<Collection> collection;
    const int perFolder = 1000;
    if (!collection || collection->files != total)
        collection = std::make_unique<Collection>(total / perFolder, perFolder);
    return *collection;
}

// A window-less session with every file of a shared collection in its list.
struct LoadedSession {
    explicit LoadedSession(int files) {
        session.settings.SubFolder = 1;
        LoadFolderFromArgument(session, SharedCollection(files).dir.path(), reporter);
    }
    HeadlessInteraction ui;
    HeadlessView view;
    std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    Session session{ui, view, *fs};
    CollectingReporter reporter;
};

// The reload of every listed file, against LoadFolderTree over the same files.
void ReloadListedFiles(benchmark::State& state) {
    App();
    const int total = static_cast<int>(state.range(0));
    LoadedSession loaded(total);
    Session& session = loaded.session;
    if (session.list.Count() != total) state.SkipWithError("not every file was loaded");
    for (auto _ : state) {
        ReloadAll(session);
        benchmark::DoNotOptimize(session.list.Count());
    }
    if (session.list.Count() != total) state.SkipWithError("the reload lost files");
    state.counters["files"] = total;
}

// A drop of many single files: each is one load with its duplicate test and padding.
void DropSingleFiles(benchmark::State& state) {
    App();
    const int total = static_cast<int>(state.range(0));
    LoadedSession loaded(30000);
    Session& session = loaded.session;
    CollectingReporter& reporter = loaded.reporter;
    QStringList paths;
    for (int i = 0; i < total; ++i) paths << session.list.Item(i + 1).Location;
    for (auto _ : state) {
        state.PauseTiming();
        session.list.RemoveAll();
        state.ResumeTiming();
        DropPaths(session, paths, reporter);
        benchmark::DoNotOptimize(session.list.Count());
    }
    state.SetComplexityN(total);
}

// One header click over many rows: the collation keys are made once per sort.
void HeaderSort(benchmark::State& state) {
    App();
    const int total = static_cast<int>(state.range(0));
    HeadlessInteraction ui;
    HeadlessView view;
    const std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    Session session(ui, view, *fs);
    std::vector<FileItem> items;
    for (int i = 0; i < total; ++i) {
        FileItem item;
        item.Title = QStringLiteral("Track title number %1 of some album").arg((i * 7919) % total);
        item.Location = QStringLiteral("/music/%1.mp3").arg(i);
        items.push_back(item);
    }
    session.list.Append(std::move(items));
    session.CurrentItem = total / 2;
    SortState sortState;
    for (auto _ : state) SortOnHeaderClick(session, sortState, QStringLiteral("タイトル"));
}

void LoadFolderTree(benchmark::State& state) {
    App();
    const int total = static_cast<int>(state.range(0));
    Collection* collection = &SharedCollection(total);

    HeadlessInteraction ui;
    HeadlessView view;
    const std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    Session session(ui, view, *fs);
    CollectingReporter reporter;
    session.settings.SubFolder = 1;
    // Warm the cache and the icon lookups once, outside the timing.
    LoadFolderFromArgument(session, collection->dir.path(), reporter);
    if (session.list.Count() != total) state.SkipWithError("not every file was loaded");

    for (auto _ : state) {
        state.PauseTiming();
        session.list.RemoveAll();
        state.ResumeTiming();
        LoadFolderFromArgument(session, collection->dir.path(), reporter);
        benchmark::DoNotOptimize(session.list.Count());
    }
    if (!reporter.TakeMessages().isEmpty()) state.SkipWithError("the load reported a failure");
    state.counters["files"] = total;
    state.counters["files/s"] = benchmark::Counter(
        static_cast<double>(total) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(LoadFolderTree)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(ReloadListedFiles)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(DropSingleFiles)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Complexity(benchmark::oN);
BENCHMARK(HeaderSort)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
