#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace saffrel {

// No page title or first MIDI track lies this far into a file; looking further would only let a
// huge file with a media name eat the memory.
inline constexpr std::size_t kReaderByteLimit = std::size_t{16} * 1024 * 1024;

// A regular file opened for reading. Folders, FIFOs, sockets and devices are refused before any read,
// so a reader can never block on them; the descriptor is closed on every way out.
class ReaderFile {
public:
    explicit ReaderFile(const QString& path);
    ~ReaderFile();
    ReaderFile(const ReaderFile&) = delete;
    ReaderFile& operator=(const ReaderFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // errno of the failed open (EISDIR for a folder, ENXIO for other non-regular files); 0 when open.
    int OpenError() const { return openError_; }
    std::uint64_t Size() const { return size_; }

    // Fills out from offset; false when the file ends first or the read fails.
    bool ReadAt(std::uint64_t offset, std::span<std::byte> out);
    // Up to limit bytes from the start of the file; errno in *error when a read fails (0 otherwise).
    std::vector<std::byte> ReadHead(std::size_t limit, int* error);

private:
    int fd_ = -1;
    int openError_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace saffrel
