#include "mediainfo/ReaderFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saffrel {

ReaderFile::ReaderFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty()) {
        openError_ = ENOENT;
        return;
    }
    // O_NONBLOCK: a FIFO opened without it waits for a writer before fstat could refuse it.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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
    if (!S_ISREG(st.st_mode)) {
        openError_ = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
}

ReaderFile::~ReaderFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool ReaderFile::ReadAt(std::uint64_t offset, std::span<std::byte> out) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < out.size()) {
        const std::uint64_t at = offset + done;
        if (at < offset || at > static_cast<std::uint64_t>(INT64_MAX)) return false;
        const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(at));
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::vector<std::byte> ReaderFile::ReadHead(std::size_t limit, int* error) {
    if (error) *error = 0;
    std::vector<std::byte> bytes;
    if (fd_ < 0) {
        if (error) *error = openError_;
        return bytes;
    }
    // A file that shrinks while it is read simply gives fewer bytes; one that grows is read up to
    // the size it had when it was opened.
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size_, limit)));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) continue;
            if (error) *error = errno;
            bytes.clear();
            return bytes;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace saffrel
