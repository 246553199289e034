// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/RegularFile.h"

namespace saffrel {

// No page title, first MIDI track or RIFF INFO list that a reader looks for lies this far into a
// file; looking further would only let a huge or crafted file with a media name eat the memory or
// the time.
inline constexpr std::size_t kReaderByteLimit = std::size_t{16} * 1024 * 1024;

// The bytes a reader or a length parser works on: a regular file, read through a window so that a
// walk over many small structures costs one system call per window instead of one per structure, or
// bytes already in memory (for the parsers themselves, their tests and the fuzzers). Folders, FIFOs, sockets
// and devices are refused before any read, so a reader can never block on them; the descriptor is closed on
// every way out.
class ReaderFile {
  public:
    explicit ReaderFile(const QString& path);
    explicit ReaderFile(std::span<const std::byte> bytes);
    ReaderFile(const ReaderFile&) = delete;
    ReaderFile& operator=(const ReaderFile&) = delete;

    bool IsOpen() const { return inMemory_ || (file_ && file_->IsOpen()); }
    // errno of the failed open (EISDIR for a folder, ENXIO for other non-regular files); 0 when open.
    int OpenError() const { return file_ ? file_->OpenError() : 0; }
    // The size when the file was opened (0 when it is not open), lowered when a read finds the file
    // shorter than that: a file that shrinks while it is read simply ends earlier.
    std::uint64_t Size() const { return size_; }

    // The bytes from offset on: at least min(wanted, Size() - offset) of them, and more when the
    // window holds more; fewer only when the file turns out to end earlier or a read fails. Empty at
    // or past the end. The view stays valid until the next call on this object. A read from the
    // file takes at least minimumRead bytes where they are there; 0 keeps the small windows that
    // suit the tag readers.
    std::span<const std::byte> View(std::uint64_t offset, std::size_t wanted, std::size_t minimumRead = 0);
    // What the last View left in memory, from WindowStart() on (all of the bytes of a ReaderFile over
    // memory), for callers that look at single bytes often.
    std::span<const std::byte> Window() const {
        return inMemory_ ? memory_ : std::span<const std::byte>(window_.data(), windowLength_);
    }
    std::uint64_t WindowStart() const { return inMemory_ ? 0 : windowStart_; }
    // Fills out from offset; false when the data ends first or a read fails.
    bool ReadAt(std::uint64_t offset, std::span<std::byte> out);
    // Up to count bytes from offset: fewer when the data ends first or a read fails.
    std::vector<std::byte> Read(std::uint64_t offset, std::size_t count);
    // Up to limit bytes from the start of the data; errno in *error when a read fails (0 otherwise).
    std::vector<std::byte> ReadHead(std::size_t limit, int* error);

    // How many bytes have been taken from the file so far (0 for bytes in memory): how much of a
    // file a reader touches.
    std::uint64_t BytesRead() const { return bytesRead_; }

  private:
    // Reads from the file and counts what it took.
    std::size_t ReadFully(std::uint64_t offset, std::span<std::byte> out, int* error);

    std::optional<RegularFile> file_;
    bool inMemory_ = false;
    std::uint64_t size_ = 0;
    std::span<const std::byte> memory_;
    std::vector<std::byte> window_;  // grows to the largest window read; windowLength_ bytes are valid
    std::size_t windowLength_ = 0;
    std::uint64_t windowStart_ = 0;
    bool readBefore_ = false;
    std::uint64_t bytesRead_ = 0;
};

// Reads forward through a file up to end in large blocks, for the parsers that walk a whole stream
// of frames rather than a few structures at its start.
class ForwardReader {
  public:
    ForwardReader(ReaderFile& file, std::uint64_t end);
    // The bytes at offset, at least count of them unless the range ends first; empty past the end.
    // A frame walk asks for a few bytes at every frame, nearly always inside the window.
    std::span<const std::byte> At(std::uint64_t offset, std::size_t count) {
        const std::span<const std::byte> window = file_.Window();
        const std::uint64_t start = file_.WindowStart();
        if (offset >= start && offset < end_ && count <= end_ - offset && offset - start <= window.size() &&
            window.size() - (offset - start) >= count)
            return window.subspan(static_cast<std::size_t>(offset - start), count);
        return Fetch(offset, count);
    }
    std::uint64_t End() const { return end_; }

  private:
    std::span<const std::byte> Fetch(std::uint64_t offset, std::size_t count);

    ReaderFile& file_;
    std::uint64_t end_;
};

}  // namespace saffrel
