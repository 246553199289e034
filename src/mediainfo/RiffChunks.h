// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "mediainfo/ByteOrder.h"
#include "mediainfo/ReaderFile.h"

namespace saffrel {

// A RIFF chunk is a 4-byte id, a 4-byte little-endian size and that many data bytes, plus one pad
// byte when the size is odd. The data of "RIFF" and "LIST" chunks starts with a 4-byte form or list
// type, followed by sub-chunks.
struct RiffChunk {
    std::uint64_t dataOffset = 0;  // first byte after the 8-byte header
    std::uint32_t size = 0;        // as the header declares it, whatever the file holds
    std::uint64_t End() const { return dataOffset + size; }
    std::uint64_t Next() const { return End() + (size & 1u); }  // past the pad byte
};

// Calls visit(chunk, head) for each chunk header from `from` on while a whole header lies before
// end (and the end of the file), each chunk after the previous one and its pad byte; stops early
// when visit returns false, or when a header cannot be read. head holds the 8-byte header, and the
// four bytes after it when the file's window holds them already (see ChunkType); it stays valid
// only until the next read of the file. Only the header is asked for, so that a walk over a long
// list of small chunks reads every byte once.
template <typename Visit>
void WalkRiffChunks(ReaderFile& file, std::uint64_t from, std::uint64_t end, Visit visit) {
    end = std::min(end, file.Size());
    std::uint64_t at = from;
    while (at <= end && end - at >= 8) {
        std::span<const std::byte> head = file.View(at, 8);
        if (head.size() < 8) return;
        head = head.first(std::min<std::size_t>(head.size(), 12));
        RiffChunk chunk;
        chunk.dataOffset = at + 8;
        chunk.size = LittleEndian32(head, 4);
        if (!visit(chunk, head)) return;
        at = chunk.Next();
    }
}

// The form or list type of a "RIFF" or "LIST" chunk, the four bytes after the header that the walk
// gave as head; empty when the file ends first. Called from the walk's visit, before any other read.
inline std::optional<std::array<std::byte, 4>> ChunkType(ReaderFile& file, const RiffChunk& chunk,
                                                         std::span<const std::byte> head) {
    std::array<std::byte, 4> type{};
    if (head.size() >= 12) {
        std::copy_n(head.begin() + 8, 4, type.begin());
        return type;
    }
    if (!file.ReadAt(chunk.dataOffset, type)) return std::nullopt;
    return type;
}

}  // namespace saffrel
