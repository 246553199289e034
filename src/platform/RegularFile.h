// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>

namespace saffrel {

// A regular file opened for reading by offset: the one place where the tag readers and the length
// parsers touch a file. Folders, FIFOs, sockets and devices are refused before any read, so opening
// one never blocks; the descriptor is closed with the object.
class RegularFile {
  public:
    explicit RegularFile(const QString& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // errno of the failed open (EISDIR for a folder, ENXIO for other non-regular files); 0 when open.
    int OpenError() const { return openError_; }
    // The size when the file was opened; 0 when it is not open.
    std::uint64_t Size() const { return size_; }
    // pread until out is full, the file ends or a read fails (errno in *error, 0 otherwise).
    std::size_t ReadFully(std::uint64_t offset, std::span<std::byte> out, int* error) const;

  private:
    int fd_ = -1;
    int openError_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace saffrel
