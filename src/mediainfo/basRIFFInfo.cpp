// A RIFF chunk is a 4-byte id, a 4-byte little-endian size and that many data bytes, plus one pad byte
// when the size is odd. The data of "RIFF" and "LIST" chunks starts with a 4-byte form or list type,
// followed by sub-chunks.
//
// The walk keeps one position, as the multimedia file functions do: a search reads chunk headers
// forward from it, skips what does not match, and on success leaves it at the found chunk's data;
// leaving a chunk moves it past the chunk's end and pad byte. The INFO texts are therefore looked for
// in the order INAM, IART, IPRD, ICMT, ICRD, each after the previous one found; a text that stands
// before one found earlier stays empty. The further texts read for rename names (track numbers) are
// each looked for from the start of the INFO list instead, since no order among them is known.

#include "mediainfo/basRIFFInfo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "mediainfo/ReaderFile.h"
#include "platform/CodePage.h"

namespace saffrel {
namespace {

using FourCC = std::array<char, 4>;

// Where the walk gets its bytes from: memory, or a file read through a window so that a list of small
// chunks costs one read instead of one per header.
class ChunkSource {
public:
    virtual ~ChunkSource() = default;
    virtual std::uint64_t Size() const = 0;
    virtual bool ReadAt(std::uint64_t offset, std::span<std::byte> out) = 0;
};

class MemorySource final : public ChunkSource {
public:
    explicit MemorySource(std::span<const std::byte> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::byte> out) override {
        if (offset > bytes_.size() || bytes_.size() - offset < out.size()) return false;
        if (out.empty()) return true;
        std::memcpy(out.data(), bytes_.data() + offset, out.size());
        return true;
    }

private:
    std::span<const std::byte> bytes_;
};

class FileSource final : public ChunkSource {
public:
    explicit FileSource(ReaderFile& file) : file_(file) {}
    std::uint64_t Size() const override { return file_.Size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::byte> out) override {
        if (offset > Size() || Size() - offset < out.size()) return false;
        if (out.empty()) return true;
        if (out.size() > kWindow) return file_.ReadAt(offset, out);
        if (!windowHolds(offset, out.size())) {
            const std::uint64_t length = std::min<std::uint64_t>(kWindow, Size() - offset);
            window_.resize(static_cast<std::size_t>(length));
            if (!file_.ReadAt(offset, window_)) {
                window_.clear();
                return false;
            }
            windowStart_ = offset;
        }
        std::memcpy(out.data(), window_.data() + (offset - windowStart_), out.size());
        return true;
    }

private:
    static constexpr std::size_t kWindow = 64 * 1024;
    bool windowHolds(std::uint64_t offset, std::size_t count) const {
        return offset >= windowStart_ && offset - windowStart_ <= window_.size() &&
               window_.size() - (offset - windowStart_) >= count;
    }

    ReaderFile& file_;
    std::vector<std::byte> window_;
    std::uint64_t windowStart_ = 0;
};

struct Chunk {
    std::uint64_t dataOffset = 0;  // first byte after the 8-byte header
    std::uint32_t size = 0;
    std::uint64_t End() const { return dataOffset + size; }
};

class ChunkWalker {
public:
    explicit ChunkWalker(ChunkSource& source) : source_(source) {}

    // Finds, from the current position and inside parent (the whole file without one), a chunk with
    // the id, and for "RIFF" and "LIST" also the type. The position stays put when none is found.
    std::optional<Chunk> Descend(const FourCC& id, const FourCC* type, const Chunk* parent) {
        const std::uint64_t end = parent ? parent->End() : source_.Size();
        std::uint64_t at = position_;
        while (at <= end && end - at >= 8) {
            std::array<std::byte, 8> header{};
            if (!source_.ReadAt(at, header)) return std::nullopt;
            Chunk chunk;
            chunk.dataOffset = at + 8;
            chunk.size = LittleEndian32(header.data() + 4);
            if (std::memcmp(header.data(), id.data(), 4) == 0) {
                if (!type) {
                    position_ = chunk.dataOffset;
                    return chunk;
                }
                std::array<std::byte, 4> found{};
                if (chunk.size >= 4 && source_.ReadAt(chunk.dataOffset, found) &&
                    std::memcmp(found.data(), type->data(), 4) == 0) {
                    position_ = chunk.dataOffset + 4;
                    return chunk;
                }
            }
            at = chunk.End() + (chunk.size & 1u);
        }
        return std::nullopt;
    }

    void Ascend(const Chunk& chunk) { position_ = chunk.End() + (chunk.size & 1u); }

    // The whole data of a chunk, of which at most kReaderByteLimit bytes are kept; nothing when the
    // chunk claims more bytes than the file holds.
    std::optional<std::vector<std::byte>> ReadData(const Chunk& chunk) {
        if (chunk.End() > source_.Size()) return std::nullopt;
        std::vector<std::byte> data(std::min<std::size_t>(chunk.size, kReaderByteLimit));
        if (!source_.ReadAt(chunk.dataOffset, data)) return std::nullopt;
        return data;
    }

private:
    static std::uint32_t LittleEndian32(const std::byte* p) {
        return std::to_integer<std::uint32_t>(p[0]) | (std::to_integer<std::uint32_t>(p[1]) << 8) |
               (std::to_integer<std::uint32_t>(p[2]) << 16) | (std::to_integer<std::uint32_t>(p[3]) << 24);
    }

    ChunkSource& source_;
    std::uint64_t position_ = 0;
};

// NUL bytes end or pad INFO texts wherever they stand; the rest is CP932.
QString InfoText(std::vector<std::byte> data) {
    std::erase(data, std::byte{0});
    return DecodeCp932(data);
}

constexpr FourCC kRiff{'R', 'I', 'F', 'F'};
constexpr FourCC kRmp3{'R', 'M', 'P', '3'};
constexpr FourCC kList{'L', 'I', 'S', 'T'};
constexpr FourCC kInfo{'I', 'N', 'F', 'O'};

// The INFO list of an "RMP3" file, the walker left at its first sub-chunk.
std::optional<Chunk> FindInfoList(ChunkWalker& walker) {
    const auto riff = walker.Descend(kRiff, &kRmp3, nullptr);
    if (!riff) return std::nullopt;
    return walker.Descend(kList, &kInfo, &*riff);
}

RIFFInfo Walk(ChunkSource& source) {
    ChunkWalker walker(source);
    const auto info = FindInfoList(walker);
    if (!info) return {};

    RIFFInfo result;
    const std::array<std::pair<FourCC, QString*>, 5> order{{
        {{'I', 'N', 'A', 'M'}, &result.Title},
        {{'I', 'A', 'R', 'T'}, &result.Artist},
        {{'I', 'P', 'R', 'D'}, &result.Album},
        {{'I', 'C', 'M', 'T'}, &result.Comment},
        {{'I', 'C', 'R', 'D'}, &result.Date},
    }};
    for (const auto& [id, field] : order) {
        const auto chunk = walker.Descend(id, nullptr, &*info);
        if (!chunk) continue;
        auto data = walker.ReadData(*chunk);
        if (!data) return {};
        *field = InfoText(std::move(*data));
        walker.Ascend(*chunk);
    }
    return result;
}

std::vector<QString> WalkTexts(ChunkSource& source, std::span<const RIFFChunkId> ids) {
    std::vector<QString> texts(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ChunkWalker walker(source);
        const auto info = FindInfoList(walker);
        if (!info) return std::vector<QString>(ids.size());
        const auto chunk = walker.Descend(ids[i], nullptr, &*info);
        if (!chunk) continue;
        auto data = walker.ReadData(*chunk);
        if (!data) return std::vector<QString>(ids.size());
        texts[i] = InfoText(std::move(*data));
    }
    return texts;
}

}  // namespace

RIFFInfo ParseRIFFInfo(std::span<const std::byte> bytes) {
    MemorySource source(bytes);
    return Walk(source);
}

RIFFInfo ReadRIFFInfo(const QString& path) {
    ReaderFile file(path);
    if (!file.IsOpen()) return {};
    FileSource source(file);
    return Walk(source);
}

std::vector<QString> ParseRIFFInfoTexts(std::span<const std::byte> bytes, std::span<const RIFFChunkId> ids) {
    MemorySource source(bytes);
    return WalkTexts(source, ids);
}

std::vector<QString> ReadRIFFInfoTexts(const QString& path, std::span<const RIFFChunkId> ids) {
    ReaderFile file(path);
    if (!file.IsOpen()) return std::vector<QString>(ids.size());
    FileSource source(file);
    return WalkTexts(source, ids);
}

}  // namespace saffrel
