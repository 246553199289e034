// SPDX-License-Identifier: GPL-3.0-or-later
// Title and artist of a tree of tagged MP3 files, against the cheapest loop that touches the same
// files (open, read the first 4 KiB and the last 128 bytes, close). Run on a warm cache: the first
// pass of each benchmark brings the tree into memory.
//
// The tree is made once under SAFFREL_BENCH_TREE (default: the temp folder) and kept, so that the
// command-line front end can be timed over the very same files:
//   time saffrel-cli info --json --recursive <tree> > /dev/null

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "core/basFileControl.h"
#include "mediainfo/basMediaInfo.h"
#include "mediainfo/basRIFFInfo.h"

namespace {

using Bytes = QByteArray;

constexpr int kFiles = 30000;
constexpr int kFilesPerFolder = 1000;

Bytes Synchsafe(quint32 n) {
    Bytes out(4, '\0');
    for (int i = 3; i >= 0; --i, n >>= 7) out[i] = static_cast<char>(n & 0x7F);
    return out;
}

Bytes BigEndian32(quint32 n) {
    Bytes out(4, '\0');
    for (int i = 3; i >= 0; --i, n >>= 8) out[i] = static_cast<char>(n & 0xFF);
    return out;
}

Bytes Frame3(const char* id, const Bytes& data) {
    return Bytes(id, 4) + BigEndian32(data.size()) + Bytes(2, '\0') + data;
}

Bytes Text(const QString& text) { return Bytes(1, '\0') + text.toLatin1() + Bytes(1, '\0'); }

// Three kinds of files in turn: an ID3v2.3 tag whose 64 KiB picture stands before the title (as
// many taggers write it), a small ID3v2.3 tag, and an ID3v1 trailer alone.
Bytes Mp3(int i) {
    const Bytes audio = Bytes("\xFF\xFB\x90\x64", 4) + Bytes(4092, '\0');
    const QString title = QStringLiteral("Title %1").arg(i);
    const QString artist = QStringLiteral("Artist %1").arg(i % 97);
    switch (i % 3) {
        case 0:
        case 1: {
            Bytes frames;
            if (i % 3 == 0)
                frames += Frame3("APIC", Bytes("\0image/jpeg\0\x03\0", 14) + Bytes(65536, '\x5A'));
            frames += Frame3("TIT2", Text(title)) + Frame3("TPE1", Text(artist)) +
                      Frame3("TALB", Text(QStringLiteral("Album")));
            frames += Bytes(256, '\0');
            return Bytes("ID3\x03\x00\x00", 6) + Synchsafe(frames.size()) + frames + audio;
        }
        default: {
            Bytes trailer = Bytes("TAG") + title.toLatin1().leftJustified(30, '\0', true) +
                            artist.toLatin1().leftJustified(30, '\0', true) + Bytes(30, '\0') +
                            Bytes("2001") + Bytes(30, '\0') + Bytes(1, '\x11');
            return audio + trailer;
        }
    }
}

struct Tree {
    QString root;
    std::vector<QString> paths;
    std::vector<std::string> nativePaths;
};

const Tree& TheTree() {
    static const Tree tree = [] {
        Tree t;
        const QString base = qEnvironmentVariable("SAFFREL_BENCH_TREE", QDir::tempPath());
        t.root = base + QStringLiteral("/saffrel-bench-readers-%1").arg(kFiles);
        const QString done = t.root + QStringLiteral("/.complete");
        const bool ready = QFile::exists(done);
        if (!ready) std::fprintf(stderr, "building %d files under %s\n", kFiles, qPrintable(t.root));
        for (int i = 0; i < kFiles; ++i) {
            const QString folder =
                t.root + QStringLiteral("/%1").arg(i / kFilesPerFolder, 2, 10, QLatin1Char('0'));
            const QString path = folder + QStringLiteral("/track %1.mp3").arg(i, 5, 10, QLatin1Char('0'));
            if (!ready) {
                QDir().mkpath(folder);
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
                file.write(Mp3(i));
            }
            t.paths.push_back(path);
            t.nativePaths.push_back(QFile::encodeName(path).toStdString());
        }
        if (!ready) QFile(done).open(QIODevice::WriteOnly);
        std::fprintf(stderr, "tree: %s\n", qPrintable(t.root));
        return t;
    }();
    return tree;
}

void BM_PlainLoop(benchmark::State& state) {
    const Tree& tree = TheTree();
    char head[4096];
    char tail[128];
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const std::string& path : tree.nativePaths) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            const ssize_t got = ::read(fd, head, sizeof head);
            const off_t end = ::lseek(fd, 0, SEEK_END);
            const ssize_t last = end >= 128 ? ::pread(fd, tail, sizeof tail, end - 128) : 0;
            ::close(fd);
            bytes += static_cast<std::size_t>(got + last);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFiles);
}

void BM_ReadListInfo(benchmark::State& state) {
    const Tree& tree = TheTree();
    for (auto _ : state) {
        qsizetype chars = 0;
        for (const QString& path : tree.paths) {
            const QString kind = saffrel::FileKindFromExtension(saffrel::FileExtension(path));
            const saffrel::ListInfoResult result = saffrel::ReadListInfo(path, kind);
            chars += result.info.Title.size() + result.info.Artist.size();
        }
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFiles);
}

// The front end over the same tree, as a user would run it; the executable stands in the build's
// bin folder beside this one's bench folder.
void BM_CliInfoJson(benchmark::State& state) {
    const Tree& tree = TheTree();
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string cli = (length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string())
                                .substr(0, std::string(self).rfind('/')) +
                            "/../bin/saffrel-cli";
    if (::access(cli.c_str(), X_OK) != 0) {
        state.SkipWithError("saffrel-cli not built");
        return;
    }
    const std::string root = QFile::encodeName(tree.root).toStdString();
    for (auto _ : state) {
        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::execl(cli.c_str(), cli.c_str(), "info", "--json", "--recursive", root.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("saffrel-cli failed");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFiles);
}

// A "RIFF" chunk header: id and little-endian size.
Bytes ChunkHeader(const char* id, quint32 size) {
    Bytes out(id, 4);
    for (int i = 0; i < 4; ++i, size >>= 8) out += static_cast<char>(size & 0xFF);
    return out;
}

QString WriteRiffFile(const QString& name, const Bytes& bytes, qint64 sparseSize) {
    const QString path = QDir::tempPath() + QStringLiteral("/saffrel-bench-") + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    if (sparseSize > 0 && !file.resize(sparseSize)) std::abort();
    return path;
}

// An RMP3 file as writers make it: a data chunk of audio, then the INFO list with five texts.
void BM_RiffInfo(benchmark::State& state) {
    Bytes info = Bytes("INFO");
    for (const char* id : {"INAM", "IART", "IPRD", "ICMT", "ICRD"})
        info += ChunkHeader(id, 6) + Bytes("Text\0\0", 6);
    const Bytes audio(4096, '\x55');
    const Bytes body =
        Bytes("RMP3") + ChunkHeader("data", audio.size()) + audio + ChunkHeader("LIST", info.size()) + info;
    const QString path =
        WriteRiffFile(QStringLiteral("plain.mp3"), ChunkHeader("RIFF", body.size()) + body, 0);
    for (auto _ : state) benchmark::DoNotOptimize(saffrel::ReadRIFFInfo(path));
    QFile::remove(path);
}

// A crafted one: a 4 GiB sparse file whose INFO list claims nearly all of it, so that every step of
// the walk meets another empty chunk header of zeros.
void BM_RiffInfoCraftedList(benchmark::State& state) {
    const Bytes head =
        ChunkHeader("RIFF", 0xFFFFFFF0u) + Bytes("RMP3") + ChunkHeader("LIST", 0xFFFFFFE0u) + Bytes("INFO");
    const QString path = WriteRiffFile(QStringLiteral("crafted.mp3"), head, qint64{4} << 30);
    for (auto _ : state) benchmark::DoNotOptimize(saffrel::ReadRIFFInfo(path));
    QFile::remove(path);
}

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadListInfo)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CliInfoJson)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RiffInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RiffInfoCraftedList)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
