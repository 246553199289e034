// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a large tagged collection through the folder load, as the command line does it: the
// search, the tag readers, the icon keys, the duplicate test and the batched rows together.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "filelist/FileLoader.h"
#include "filelist/FolderLoader.h"
#include "filelist/ListCommands.h"
#include "filelist/ListViewRules.h"
#include "filelist/ReadAhead.h"
#include "headless/HeadlessWindow.h"
#include "platform/FileSystemOps.h"

// Builds folders of small tagged MP3 files and times what a session does with them: loading,
// reloading, dropping and sorting by a header. LoadWays sets the folder load and the command line
// program against plain reads of the same files, with the file data cached or evicted. The
// collection is kept between benchmarks and rebuilt when another size is asked for. The nftw
// callbacks get their data through global pointers, which the caller sets before the walk. The
// reader thread count travels in SAFFREL_READ_THREADS, so environ is needed to copy the
// environment for the child process.
extern char** environ;

using namespace saffrel;

namespace {

// Writes one ID3v2.3 text frame: a four-letter id, a size of four bytes with the highest first,
// two flag bytes and the data. The size leaves out the ten header bytes but counts the encoding
// byte: "Track title number 0" has 20 characters, so the size bytes are 0, 0, 0, 21.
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
    // The tag size is stored with seven bits per byte, unlike the frame sizes above. For n = 0 the
    // frames take 31 + 24 + 21 bytes and the padding 256, together 332, which is written as 0, 0,
    // 2, 76 because 2 * 128 + 76 = 332.
    for (int shift = 21; shift >= 0; shift -= 7) file += static_cast<char>((size >> shift) & 0x7F);
    file += frames;
    for (int i = 0; i < 512; ++i)
        file += (i % 418 == 0) ? QByteArray("\xFF\xFB\x90\x64", 4) : QByteArray(1, '\0');
    QByteArray trailer("TAG");
    trailer += QByteArray("v1 title").leftJustified(30, '\0');
    trailer += QByteArray("v1 artist").leftJustified(30, '\0');
    // Fills the trailer up to the 128 bytes an ID3v1 tag must have: 3 + 30 + 30 + 65. The zeros
    // stand for the album, year, comment and genre.
    trailer += QByteArray(30 + 4 + 30 + 1, '\0');
    file += trailer;
    return file;
}

struct Collection {
    QTemporaryDir dir;
    int files = 0;

    Collection(int folders, int perFolder) {
        for (int f = 0; f < folders; ++f) {
            // Ten albums share an artist folder: album 23 goes to "Artist 2/Album 23". The files
            // lie two levels below the root, so a load has to include subfolders to find them.
            const QString folder = dir.path() + QStringLiteral("/Artist %1/Album %2").arg(f / 10).arg(f);
            QDir().mkpath(folder);
            for (int i = 0; i < perFolder; ++i) {
                QFile file(folder +
                           QStringLiteral("/%1 - Track %2.mp3").arg(i, 4, 10, QLatin1Char('0')).arg(i));
                if (!file.open(QIODevice::WriteOnly)) continue;
                file.write(TaggedMp3(f * perFolder + i));
                // Counts the files really opened, so a shortfall shows in the comparison with the
                // expected total.
                ++files;
            }
        }
    }
};

// The application object is made on the first call and reused, as a process can have only one. The
// arguments are static because Qt keeps references to them.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "bench_loading";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The total has to be a multiple of 1,000: 2,500 would give 2 folders with 2,000 files, which
// never matches and is built again on each call. The reference stays valid until a call with
// another total replaces the collection.
Collection& SharedCollection(int total) {
    static std::unique_ptr<Collection> collection;
    const int perFolder = 1000;
    if (!collection || collection->files != total)
        collection = std::make_unique<Collection>(total / perFolder, perFolder);
    return *collection;
}

// A window-less session with every file of a shared collection in its list.
struct LoadedSession {
    // Runs after the members below are initialised, in the order they are declared, so fs exists
    // before the session that needs it.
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
    // The paths come from the loaded rows, which count from 1, and have to be copied before the
    // loop empties the list. The total may not exceed the 30,000 rows loaded above.
    for (int i = 0; i < total; ++i) paths << session.list.Item(i + 1).Location;
    for (auto _ : state) {
        state.PauseTiming();
        // With the rows still there, later iterations would drop files that are already listed and
        // measure something else.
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
        // Scrambles the titles without a random generator. As 7919 is a prime that doesn't divide
        // 100,000, each number from 0 to total - 1 appears once: row 1 gets 7919 and row 13 gets
        // 2947. The product stays within an int up to about 271,000 rows.
        item.Title = QStringLiteral("Track title number %1 of some album").arg((i * 7919) % total);
        item.Location = QStringLiteral("/music/%1.mp3").arg(i);
        items.push_back(item);
    }
    session.list.Append(std::move(items));
    session.CurrentItem = total / 2;
    SortState sortState;
    // The rows and sortState carry over between clicks, so only the first click meets the
    // scrambled order.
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
    // Also covers the untimed first load, since its messages were not taken before.
    if (!reporter.TakeMessages().isEmpty()) state.SkipWithError("the load reported a failure");
    state.counters["files"] = total;
    state.counters["files/s"] = benchmark::Counter(
        static_cast<double>(total) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The least I/O a title and artist loader does for a file: open, the first 4 KiB, the last 128
// bytes, close. One thread walks the tree and reads as it goes; with more, the walk lists the files
// and the threads share the list.
std::vector<std::pair<std::string, off_t>>* walked = nullptr;
// nftw hands no user data to its callback, so walked has to point at a vector before the walk.
// Returning 0 lets the walk go on; any other value would end it.
int CollectFile(const char* path, const struct stat* st, int type, struct FTW*) {
    if (type == FTW_F) walked->emplace_back(path, st->st_size);
    return 0;
}

void ReadLikeTheFloor(const char* path, off_t size, std::atomic<long>& bytes) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return;
    char buffer[4096];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    // pread takes its own offset, so the position after the first read doesn't matter. A file of
    // 988 bytes, the size TaggedMp3 gives for n = 0, is read whole by the first call and again
    // from offset 860, which adds 1,116 to the count.
    if (size >= 128) got += ::pread(fd, buffer, 128, size - 128);
    ::close(fd);
    bytes += got;
}

std::atomic<long>* floorBytes = nullptr;
int ReadFloorFile(const char* path, const struct stat* st, int type, struct FTW*) {
    if (type == FTW_F) ReadLikeTheFloor(path, st->st_size, *floorBytes);
    return 0;
}

// Gives back the number of bytes read by all threads, which also gives the benchmark a result to
// keep alive. Both walks leave symbolic links unfollowed and hold at most 64 directories open.
long IoFloor(const QString& root, int threads) {
    std::atomic<long> bytes{0};
    const QByteArray native = QFile::encodeName(root);
    if (threads <= 1) {
        floorBytes = &bytes;
        ::nftw(native.constData(), ReadFloorFile, 64, FTW_PHYS);
        return bytes;
    }
    std::vector<std::pair<std::string, off_t>> files;
    walked = &files;
    ::nftw(native.constData(), CollectFile, 64, FTW_PHYS);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            // The shared counter hands each index to one thread only, so no lock is needed. With 3
            // files the threads read 0, 1 and 2 between them, and each stops when it draws an
            // index of 3 or more.
            for (std::size_t i = next++; i < files.size(); i = next++)
                ReadLikeTheFloor(files[i].first.c_str(), files[i].second, bytes);
        });
    // The workers hold references to files, next and bytes on this stack frame, so they all have
    // to end before the function returns.
    for (std::thread& worker : workers) worker.join();
    return bytes;
}

// Takes the collection's own files out of the page cache, so that no root is needed: the folders
// and the inodes stay cached, the file data must come from the disk again.
int EvictFile(const char* path, const struct stat*, int type, struct FTW*) {
    if (type != FTW_F) return 0;
    // The data is synced before the advice is given because POSIX_FADV_DONTNEED doesn't drop pages
    // that still wait to be written. Offset 0 with length 0 covers the whole file.
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return 0;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    return 0;
}
void EvictCollection(const QString& root) {
    ::nftw(QFile::encodeName(root).constData(), EvictFile, 64, FTW_PHYS);
}

// saffrel-cli info over the tree, its report thrown away.
int RunInfo(const QString& root, int threads) {
    const std::string threadVariable = "SAFFREL_READ_THREADS=" + std::to_string(threads);
    // Copies the pointers of the current environment except an existing thread setting, so that
    // the child sees one value, the one added below. The strings are not copied, so threadVariable
    // has to outlive the spawn call, and the list has to end with a null pointer.
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("SAFFREL_READ_THREADS=", 0) != 0) env.push_back(*e);
    env.push_back(const_cast<char*>(threadVariable.c_str()));
    env.push_back(nullptr);
    const QByteArray native = QFile::encodeName(root);
    char program[] = SAFFREL_CLI;
    char info[] = "info";
    char recursive[] = "-r";
    char* argv[] = {program, info, recursive, const_cast<char*>(native.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is opened on /dev/null in the child alone; the benchmark's own output is
    // untouched, and error messages still come through.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, and it takes the program as a path without
    // searching PATH.
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The order matters: the number in range(2) is cast to this type and also picks the entry of
// kWayNames, so both lists have to change together, along with the count of 6 in RegisterLoadWays.
enum class Way { Floor1, Floor8, Window1, Window, Info1, Info };
const char* const kWayNames[] = {"floor_1_thread", "floor_8_threads", "window_1_thread",
                                 "window",         "info_1_thread",   "info"};

// One load of the whole collection, warm or cold, by one of the ways above. "window" and "info"
// use the reader threads the machine gives them by default.
void LoadWays(benchmark::State& state) {
    App();
    const int total = static_cast<int>(state.range(0));
    const bool cold = state.range(1) != 0;
    const auto way = static_cast<Way>(state.range(2));
    state.SetLabel(std::string(cold ? "cold " : "warm ") + kWayNames[state.range(2)]);
    const QString root = SharedCollection(total).dir.path();
    // 0 means that no number is forced: the variable is then removed, so a value from the caller's
    // environment can't change the "window" and "info" runs.
    const int threads = way == Way::Floor1 || way == Way::Window1 || way == Way::Info1 ? 1
                        : way == Way::Floor8                                           ? 8
                                                                                       : 0;
    if (threads == 0) {
        qunsetenv("SAFFREL_READ_THREADS");
    } else {
        qputenv("SAFFREL_READ_THREADS", QByteArray::number(threads));
    }
    // One untimed pass brings the data into the page cache. The generated files are smaller than 4
    // KiB, so the short read takes in all of their data.
    if (!cold) IoFloor(root, 8);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            // Repeated before each iteration, because the load just measured has filled the cache
            // again.
            EvictCollection(root);
            state.ResumeTiming();
        }
        switch (way) {
            case Way::Floor1:
            case Way::Floor8:
                benchmark::DoNotOptimize(IoFloor(root, threads));
                break;
            case Way::Window1:
            case Way::Window: {
                HeadlessInteraction ui;
                HeadlessView view;
                const std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
                Session session(ui, view, *fs);
                CollectingReporter reporter;
                session.settings.SubFolder = 1;
                LoadFolderFromArgument(session, root, reporter);
                if (session.list.Count() != total) state.SkipWithError("not every file was loaded");
                state.PauseTiming();
                // Emptied while the clock is stopped, so that freeing the rows when the session
                // ends isn't charged to the load.
                session.list.RemoveAll();
                state.ResumeTiming();
                break;
            }
            case Way::Info1:
            case Way::Info:
                // RunInfo always sets the variable, so the default has to be worked out here and
                // passed as a number.
                if (RunInfo(root, threads == 0 ? static_cast<int>(ReadThreadCount()) : threads) != 0)
                    state.SkipWithError("saffrel-cli info failed");
                break;
        }
    }
    // The setting belongs to the whole process and would otherwise reach the benchmarks that run
    // later.
    qunsetenv("SAFFREL_READ_THREADS");
    state.counters["files"] = total;
}

// 30,000 and 100,000 files always; a million (about 4 GB of disk) when SAFFREL_BENCH_MILLION is set.
void RegisterLoadWays() {
    std::vector<int> sizes{30000, 100000};
    if (qEnvironmentVariableIsSet("SAFFREL_BENCH_MILLION")) sizes.push_back(1000000);
    // The size is the outermost loop so that the 12 runs of one size, warm and cold in 6 ways,
    // follow each other and can share one collection. Real time is measured because much of the
    // work happens in other threads or a child process, which the CPU time of this thread would
    // miss.
    for (const int files : sizes)
        for (const int cold : {0, 1})
            for (int way = 0; way < 6; ++way)
                benchmark::RegisterBenchmark("LoadWays", LoadWays)
                    ->Args({files, cold, way})
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(files >= 1000000 ? 1 : 3);
}
// The comma expression runs the registration while globals are initialised, before main starts the
// benchmarks; the value true has no use of its own.
const bool kLoadWaysRegistered = (RegisterLoadWays(), true);

}  // namespace

// The number of iterations is fixed, so the library doesn't repeat this slow setup to find one by
// trial.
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
