// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppendDuringMove.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/SafeMove.h"

namespace saffrel::torture {

namespace {

// Races a thread that appends to files by name against SafeMove, then compares the disk with a
// model kept in memory. Each file's expected bytes start as what was first written and grow only
// when an append reports a complete write. The main thread moves the files one after another,
// stops and joins the appender, and only then reads both places, so nothing changes during the
// comparison.
QByteArray ReadOrMissing(const QByteArray& path, bool& found) {
    QFile f(QFile::decodeName(path));
    found = f.open(QIODevice::ReadOnly);
    return found ? f.readAll() : QByteArray();
}

// O_EXCL makes a name that already exists an error, so a file left from an earlier run ends the
// test instead of mixing with it.
bool WriteNew(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    // The close stands first in the condition so that the descriptor is released after a short
    // write too.
    return ::close(fd) == 0 && written;
}

// Appends one chunk by name; true only when the whole chunk went in.
bool AppendByName(const QByteArray& path, const QByteArray& chunk) {
    // Without O_CREAT the open fails once the file has moved away. Creating it anew would put a
    // second file at the source, which the final check would count as a file in two places.
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, chunk.constData(), static_cast<size_t>(chunk.size())) == chunk.size();
    return ::close(fd) == 0 && written;
}

}  // namespace

bool AppendDuringMove(const QString& folder, const QString& destination, int count, unsigned seed) {
    QRandomGenerator random(seed);
    std::vector<QByteArray> sources, targets, expected(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "growing-" + QByteArray::number(i) + ".log";
        sources.push_back(QFile::encodeName(folder) + '/' + name);
        targets.push_back(QFile::encodeName(destination) + '/' + name);
        // Big enough that copying takes a while, so that appends land during the copy too.
        QByteArray bytes(64 * 1024 + static_cast<int>(random.bounded(192 * 1024)), 'x');
        // The first line differs from file to file, so bytes that end up under the wrong name show
        // as a mismatch. The filler behind it is 65536 to 262143 bytes long, as bounded leaves out
        // its upper limit.
        bytes.prepend("file " + QByteArray::number(i) + " seed " + QByteArray::number(seed) + '\n');
        if (!WriteNew(sources.back(), bytes)) {
            std::printf("cannot write %s\n", sources.back().constData());
            return false;
        }
        expected[static_cast<size_t>(i)] = bytes;
    }

    std::atomic<bool> stop{false};
    std::mutex lock;
    long appends = 0;
    std::thread appender([&] {
        QRandomGenerator r(seed ^ 0x5a5a5a5au);
        while (!stop.load()) {
            const int i = static_cast<int>(r.bounded(static_cast<quint32>(count)));
            const QByteArray chunk = "append " + QByteArray::number(r.generate()) + '\n';
            std::lock_guard<std::mutex> guard(lock);
            if (AppendByName(sources[static_cast<size_t>(i)], chunk)) {
                // The model grows only after a complete write. An append refused because the name
                // is gone leaves it unchanged, so a moved file is expected to hold just what it
                // got before.
                expected[static_cast<size_t>(i)] += chunk;
                ++appends;
            }
        }
    });
    long moved = 0, refused = 0, otherErrors = 0;
    const std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    for (int i = 0; i < count; ++i) {
        const RenameResult result =
            SafeMove(sources[static_cast<size_t>(i)], targets[static_cast<size_t>(i)], *fs);
        // EBUSY is a permitted outcome: the file must then still be whole at its source. Any other
        // error fails the run.
        if (result.error == 0)
            ++moved;
        else if (result.error == EBUSY)
            ++refused;
        else
            ++otherErrors;
    }
    stop = true;
    // After the join no append can land between reading a file and comparing it, and the thread's
    // changes to expected and appends are visible here.
    appender.join();

    long lost = 0, twice = 0, nowhere = 0;
    for (int i = 0; i < count; ++i) {
        bool atSource = false, atTarget = false;
        const QByteArray source = ReadOrMissing(sources[static_cast<size_t>(i)], atSource);
        const QByteArray target = ReadOrMissing(targets[static_cast<size_t>(i)], atTarget);
        if (atSource && atTarget) ++twice;
        if (!atSource && !atTarget) ++nowhere;
        // This counts files, not appends: three appends missing from one file add 1. A file found
        // nowhere is counted in nowhere alone.
        const QByteArray& found = atTarget ? target : source;
        if ((atSource || atTarget) && found != expected[static_cast<size_t>(i)]) ++lost;
    }
    std::printf(
        "append during move: %d files, %ld appends, %ld moved, %ld refused while written to, "
        "%ld other errors\n",
        count, appends, moved, refused, otherErrors);
    std::printf("files in two places: %ld, nowhere: %ld, missing appends: %ld\n", twice, nowhere, lost);
    const bool ok = twice == 0 && nowhere == 0 && lost == 0 && otherErrors == 0;
    std::printf("moves: %s\n", ok ? "OK" : "FAILED");
    return ok;
}

}  // namespace saffrel::torture
