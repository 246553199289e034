// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/RegularFile.h"

namespace saffrel {

// Bytes read by offset, from a file or from memory, so the length parsers are tested on bytes that
// tests write and run on files without reading them whole.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Copies up to into.size() bytes from offset; returns how many (fewer only at the end).
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> into) const = 0;

    // Up to count bytes from offset.
    std::vector<std::byte> Read(std::uint64_t offset, std::size_t count) const;
};

class MemoryBytes final : public ByteSource {
  public:
    explicit MemoryBytes(std::span<const std::byte> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> into) const override;

  private:
    std::span<const std::byte> bytes_;
};

// A regular file opened for reading (see RegularFile).
class FileBytes final : public ByteSource {
  public:
    explicit FileBytes(const QString& path) : file_(path) {}

    // False when nothing (or nothing regular) is at the path.
    bool IsOpen() const { return file_.IsOpen(); }
    std::uint64_t Size() const override { return file_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> into) const override;

  private:
    RegularFile file_;
};

// Reads forward through a source in large blocks, for the parsers that walk a whole file.
class ForwardReader {
  public:
    ForwardReader(const ByteSource& source, std::uint64_t begin, std::uint64_t end);
    // The bytes at offset, at least count of them unless the range ends first; empty past the end.
    std::span<const std::byte> At(std::uint64_t offset, std::size_t count);
    std::uint64_t End() const { return end_; }

  private:
    const ByteSource& source_;
    std::uint64_t end_;
    std::uint64_t bufferStart_ = 0;
    std::vector<std::byte> buffer_;
};

inline std::uint32_t BigEndian32(std::span<const std::byte> b, std::size_t at = 0) {
    return (std::to_integer<std::uint32_t>(b[at]) << 24) | (std::to_integer<std::uint32_t>(b[at + 1]) << 16) |
           (std::to_integer<std::uint32_t>(b[at + 2]) << 8) | std::to_integer<std::uint32_t>(b[at + 3]);
}
inline std::uint32_t LittleEndian32(std::span<const std::byte> b, std::size_t at = 0) {
    return (std::to_integer<std::uint32_t>(b[at + 3]) << 24) |
           (std::to_integer<std::uint32_t>(b[at + 2]) << 16) |
           (std::to_integer<std::uint32_t>(b[at + 1]) << 8) | std::to_integer<std::uint32_t>(b[at]);
}
inline std::uint16_t LittleEndian16(std::span<const std::byte> b, std::size_t at = 0) {
    return static_cast<std::uint16_t>((std::to_integer<unsigned>(b[at + 1]) << 8) |
                                      std::to_integer<unsigned>(b[at]));
}
inline std::uint16_t BigEndian16(std::span<const std::byte> b, std::size_t at = 0) {
    return static_cast<std::uint16_t>((std::to_integer<unsigned>(b[at]) << 8) |
                                      std::to_integer<unsigned>(b[at + 1]));
}
inline bool HasTag(std::span<const std::byte> b, std::size_t at, const char (&tag)[5]) {
    if (b.size() < at + 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (b[at + i] != static_cast<std::byte>(tag[i])) return false;
    return true;
}

}  // namespace saffrel
