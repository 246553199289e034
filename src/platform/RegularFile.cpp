// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <climits>

namespace saffrel {

// Opens the path once and keeps the descriptor only after fstat has shown a regular file. Each
// early return leaves fd_ at -1 and an errno in openError_, so a later read answers EBADF. Reads
// use pread with absolute offsets, so they need no order.
RegularFile::RegularFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty()) {
        openError_ = ENOENT;
        return;
    }
    // O_NONBLOCK: a FIFO opened without it waits for a writer before fstat could refuse it.
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        openError_ = errno;
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        openError_ = errno;
        ::close(fd);
        return;
    }
    // A negative size is refused too, since the cast below would make it a huge unsigned one.
    if (!S_ISREG(st.st_mode) || st.st_size < 0) {
        openError_ = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t RegularFile::ReadFully(std::uint64_t offset, std::span<std::byte> out, int* error) const {
    *error = fd_ >= 0 ? 0 : EBADF;
    std::size_t done = 0;
    while (fd_ >= 0 && done < out.size()) {
        const std::uint64_t at = offset + done;
        // An offset that wraps or exceeds INT64_MAX ends the read like the end of the file, with
        // *error still 0.
        if (at < offset || at > static_cast<std::uint64_t>(INT64_MAX)) break;
        const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(at));
        if (got < 0) {
            if (errno == EINTR) continue;
            *error = errno;
            break;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    // Bytes read before a failure still count: 100 bytes and then EIO give 100.
    return done;
}

}  // namespace saffrel
