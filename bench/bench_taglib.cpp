// SPDX-License-Identifier: GPL-3.0-or-later
// Titles and artists of the formats read through TagLib, on a warm cache: 10,000 FLAC files (every
// third with a 64 KiB cover before its comments, as taggers write it), 10,000 M4A files, the plain
// loop of bench_readers over the same 20,000 files, and a folder of 30,000 files of every kind
// searched and read as a load with the extra formats switched on reads it.
//
// The trees are made once under SAFFREL_BENCH_TREE (default: the temp folder) and kept:
//   time saffrel-cli info --json --recursive --extra-formats <tree> > /dev/null

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "core/EventPacer.h"
#include "core/basFileControl.h"
#include "filelist/FolderSearch.h"
#include "headless/HeadlessWindow.h"
#include "mediainfo/basMediaInfo.h"
#include "support/AudioFileBuilder.h"

namespace {

using saffrel::test::AudioFormat;
using saffrel::test::AudioTags;

constexpr int kFilesPerFolder = 1000;

AudioTags TagsOf(int i) {
    return {QStringLiteral("Track title number %1").arg(i),
            QStringLiteral("Some artist %1").arg(i % 97),
            QStringLiteral("An album %1").arg(i % 31),
            {},
            QStringLiteral("2004"),
            {}};
}

// An MP3 file with an ID3v2.3 tag, and a MIDI and a text file: the kinds of the Parts in the mix.
std::vector<std::byte> OtherFile(int i, const char*& extension) {
    std::vector<std::byte> out;
    const QByteArray title = "Other title " + QByteArray::number(i);
    switch (i % 3) {
        case 0: {
            extension = "mp3";
            QByteArray frames;
            for (const auto& [id, text] :
                 {std::pair<const char*, QByteArray>{"TIT2", title}, {"TPE1", "Artist"}}) {
                frames += id;
                const QByteArray data = QByteArray(1, '\0') + text;
                for (int shift = 24; shift >= 0; shift -= 8)
                    frames += static_cast<char>((data.size() >> shift) & 0xFF);
                frames += QByteArray(2, '\0') + data;
            }
            QByteArray file("ID3\x03\x00\x00", 6);
            for (int shift = 21; shift >= 0; shift -= 7)
                file += static_cast<char>((frames.size() >> shift) & 0x7F);
            file += frames + QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(4092, '\0');
            for (char c : file) out.push_back(static_cast<std::byte>(c));
            return out;
        }
        case 1: {
            extension = "mid";
            const QByteArray track = QByteArray("\x00\xFF\x03", 3) + static_cast<char>(title.size()) + title +
                                     QByteArray("\x00\xFF\x2F\x00", 4);
            QByteArray file = QByteArray("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14) + "MTrk";
            for (int shift = 24; shift >= 0; shift -= 8)
                file += static_cast<char>((track.size() >> shift) & 0xFF);
            file += track;
            for (char c : file) out.push_back(static_cast<std::byte>(c));
            return out;
        }
        default:
            extension = "txt";
            for (char c : title) out.push_back(static_cast<std::byte>(c));
            return out;
    }
}

struct Tree {
    QString root;
    std::vector<QString> paths;
    std::vector<std::string> nativePaths;
};

// count files in folders of kFilesPerFolder, the i-th made by make(i, extension).
template <class Make>
Tree MakeTree(const char* name, int count, Make make) {
    Tree t;
    const QString base = qEnvironmentVariable("SAFFREL_BENCH_TREE", QDir::tempPath());
    t.root = base + QStringLiteral("/saffrel-bench-taglib-%1-%2").arg(QString::fromLatin1(name)).arg(count);
    const QString done = t.root + QStringLiteral("/.complete");
    const bool ready = QFile::exists(done);
    if (!ready) std::fprintf(stderr, "building %d files under %s\n", count, qPrintable(t.root));
    for (int i = 0; i < count; ++i) {
        const char* extension = "";
        const std::vector<std::byte> bytes = make(i, extension);
        const QString folder =
            t.root + QStringLiteral("/%1").arg(i / kFilesPerFolder, 2, 10, QLatin1Char('0'));
        const QString path = folder + QStringLiteral("/track %1.").arg(i, 5, 10, QLatin1Char('0')) +
                             QString::fromLatin1(extension);
        if (!ready) {
            QDir().mkpath(folder);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        }
        t.paths.push_back(path);
        t.nativePaths.push_back(QFile::encodeName(path).toStdString());
    }
    if (!ready) QFile(done).open(QIODevice::WriteOnly);
    return t;
}

const Tree& FlacTree() {
    static const Tree tree = MakeTree("flac", 10000, [](int i, const char*& extension) {
        extension = "flac";
        return i % 3 == 0 ? saffrel::test::FlacWithPicture(TagsOf(i), 65536)
                          : saffrel::test::AudioFile(AudioFormat::Flac, TagsOf(i), 200000 + i);
    });
    return tree;
}

const Tree& M4aTree() {
    static const Tree tree = MakeTree("m4a", 10000, [](int i, const char*& extension) {
        extension = "m4a";
        return saffrel::test::AudioFile(AudioFormat::Mp4, TagsOf(i), 200000 + i);
    });
    return tree;
}

// Ten kinds in turn: the seven formats of TagLib (Ogg FLAC among them), then MP3, MIDI and text.
const Tree& MixedTree() {
    static const Tree tree = MakeTree("mixed", 30000, [](int i, const char*& extension) {
        const int kind = i % 10;
        if (kind < 7) {
            const AudioFormat format = saffrel::test::kAllAudioFormats[kind];
            extension = saffrel::test::AudioExtension(format);
            return saffrel::test::AudioFile(format, TagsOf(i), 200000 + i);
        }
        return OtherFile(i, extension);
    });
    return tree;
}

void ReadTitles(benchmark::State& state, const Tree& tree) {
    for (auto _ : state) {
        qsizetype chars = 0;
        for (const QString& path : tree.paths) {
            const QString kind = saffrel::FileKindFromExtension(saffrel::FileExtension(path), true);
            const saffrel::ListInfoResult result = saffrel::ReadListInfo(path, kind);
            chars += result.info.Title.size() + result.info.Artist.size();
        }
        if (chars == 0) state.SkipWithError("no title was read");
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(tree.paths.size()));
    state.counters["per_file"] =
        benchmark::Counter(static_cast<double>(tree.paths.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FlacTitles(benchmark::State& state) { ReadTitles(state, FlacTree()); }
void BM_M4aTitles(benchmark::State& state) { ReadTitles(state, M4aTree()); }

// bench_readers' cheapest loop (open, read the first 4 KiB and the last 128 bytes, close), over the
// FLAC and M4A files: the floor that any reader of a file pays.
void BM_PlainLoop(benchmark::State& state) {
    std::vector<const std::string*> paths;
    for (const Tree* tree : {&FlacTree(), &M4aTree()})
        for (const std::string& path : tree->nativePaths) paths.push_back(&path);
    char head[4096];
    char tail[128];
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const std::string* path : paths) {
            const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            const ssize_t got = ::read(fd, head, sizeof head);
            const off_t end = ::lseek(fd, 0, SEEK_END);
            const ssize_t last = end >= 128 ? ::pread(fd, tail, sizeof tail, end - 128) : 0;
            ::close(fd);
            bytes += static_cast<std::size_t>(got + last);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(paths.size()));
}

// The reading part of a folder load: the search of the whole tree, then kind, title and artist and
// the size of every file, as a load with the extra formats on gets them.
void BM_MixedFolder(benchmark::State& state) {
    const Tree& tree = MixedTree();
    saffrel::HeadlessInteraction ui;
    for (auto _ : state) {
        bool cancel = false;
        saffrel::EventPacer pacer(ui);
        saffrel::SearchContext context{ui, cancel, pacer, nullptr};
        const saffrel::SearchOutcome found = saffrel::SearchFolder(tree.root, QString(), true, context);
        qsizetype chars = 0;
        for (const QString& path : found.files) {
            const QString kind = saffrel::FileKindFromExtension(saffrel::FileExtension(path), true);
            const saffrel::ListInfoResult result = saffrel::ReadListInfo(path, kind);
            struct stat st {};
            ::stat(QFile::encodeName(path).constData(), &st);
            chars += result.info.Title.size() + static_cast<qsizetype>(st.st_size & 1);
        }
        if (found.files.size() != tree.paths.size())
            state.SkipWithError("the search did not find every file");
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(tree.paths.size()));
}

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FlacTitles)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_M4aTitles)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MixedFolder)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
