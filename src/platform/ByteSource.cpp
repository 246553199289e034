/*
 * Gives access to bytes by offset, from a memory block or a regular file, with a buffer on top
 * that turns many small forward reads into few large ones. A read that meets the end or an error
 * returns fewer bytes than asked for, so callers must look at the length they get back. File reads
 * use pread and so do not depend on a shared file position.
 */
#include "platform/ByteSource.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saffrel {

std::vector<std::byte> ByteSource::Read(std::uint64_t offset, std::size_t count) const {
    std::vector<std::byte> bytes(count);
    bytes.resize(ReadAt(offset, bytes));
    return bytes;
}

std::size_t MemoryBytes::ReadAt(std::uint64_t offset, std::span<std::byte> into) const {
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(into.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(into.data(), bytes_.data() + offset, n);
    return n;
}

FileBytes::FileBytes(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // Set first and cleared only at the very end, so each early return, a directory or a FIFO
    // included, reports this error.
    error_ = MciError::FileNotFound;
    if (native.isEmpty()) return;
    // O_NONBLOCK: a FIFO opened without it waits for a writer before fstat could refuse it.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    error_ = MciError::None;
}

FileBytes::~FileBytes() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t FileBytes::ReadAt(std::uint64_t offset, std::span<std::byte> into) const {
    if (fd_ < 0) return 0;
    std::size_t done = 0;
    while (done < into.size()) {
        const std::uint64_t at = offset + done;
        // Stops when the sum wraps around or no longer fits a signed 64-bit file offset.
        if (at < offset || at > static_cast<std::uint64_t>(INT64_MAX)) break;
        const ssize_t got = ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

namespace {
constexpr std::size_t kBlock = 256 * 1024;
}

ForwardReader::ForwardReader(const ByteSource& source, std::uint64_t begin, std::uint64_t end)
    : source_(source), end_(std::min(end, source.Size())), bufferStart_(begin) {}

std::span<const std::byte> ForwardReader::At(std::uint64_t offset, std::size_t count) {
    if (offset >= end_) return {};
    const std::uint64_t want = std::min<std::uint64_t>(count, end_ - offset);
    // Reloads when the request is not wholly inside the buffer. After a load at 0 in a long file,
    // 16 bytes at 262140 would end at 262156, past 262144, so a new block starts at 262140. A
    // reload invalidates spans returned earlier.
    if (offset < bufferStart_ || offset + want > bufferStart_ + buffer_.size()) {
        bufferStart_ = offset;
        const std::size_t size =
            static_cast<std::size_t>(std::min<std::uint64_t>(std::max(kBlock, count), end_ - offset));
        buffer_.resize(size);
        buffer_.resize(source_.ReadAt(offset, buffer_));
    }
    const std::size_t from = static_cast<std::size_t>(offset - bufferStart_);
    if (from >= buffer_.size()) return {};
    return std::span<const std::byte>(buffer_).subspan(from, std::min<std::size_t>(count, buffer_.size() - from));
}

}  // namespace saffrel
