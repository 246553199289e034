// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediainfo/RiffLength.h"

#include <algorithm>
#include <cmath>

#include "mediainfo/ByteOrder.h"
#include "mediainfo/Mp3Length.h"
#include "mediainfo/RiffChunks.h"

namespace saffrel {
namespace {

struct Chunk {
    char id[5] = {};
    std::uint64_t data = 0;      // offset of the chunk's data
    std::uint64_t declared = 0;  // the size it claims
    std::uint64_t size = 0;      // the size that is there, cut at the end of its parent
    char listType[5] = {};       // for "LIST" chunks
};

// The chunks between begin and end, in order.
std::vector<Chunk> Chunks(ReaderFile& source, std::uint64_t begin, std::uint64_t end) {
    std::vector<Chunk> chunks;
    end = std::min(end, source.Size());
    WalkRiffChunks(source, begin, end, [&](const RiffChunk& chunk, std::span<const std::byte> h) {
        Chunk c;
        for (std::size_t i = 0; i < 4; ++i) c.id[i] = static_cast<char>(h[i]);
        c.declared = chunk.size;
        c.data = chunk.dataOffset;
        c.size = std::min(c.declared, end - c.data);
        if (std::string_view(c.id) == "LIST")
            if (const auto type = ChunkType(source, chunk, h))
                for (std::size_t i = 0; i < 4; ++i) c.listType[i] = static_cast<char>((*type)[i]);
        chunks.push_back(c);
        // A bound on what a malformed file can make us collect.
        return chunks.size() < 4096;
    });
    return chunks;
}

const Chunk* Find(const std::vector<Chunk>& chunks, std::string_view id, std::string_view listType = {}) {
    for (const Chunk& c : chunks)
        if (std::string_view(c.id) == id && (listType.empty() || std::string_view(c.listType) == listType))
            return &c;
    return nullptr;
}

// The chunks of the RIFF file's form: everything after "RIFF", the size and the form type.
std::vector<Chunk> FormChunks(ReaderFile& source) {
    const std::vector<std::byte> h = source.Read(0, 12);
    if (h.size() < 12 || !HasTag(h, 0, "RIFF")) return {};
    const std::uint64_t end = 8 + std::uint64_t{LittleEndian32(h, 4)};
    // Writers that stream leave the size at 0 or the largest value: then the file's end counts.
    return Chunks(source, 12, end <= 12 ? source.Size() : end);
}

std::int64_t Ms(double seconds) { return std::llround(seconds * 1000.0); }

}  // namespace

std::optional<std::string_view> RiffFormType(std::span<const std::byte> h) {
    if (h.size() < 12 || !HasTag(h, 0, "RIFF")) return std::nullopt;
    for (const char* type : {"WAVE", "AVI ", "RMP3", "RMID"})
        if (std::equal(type, type + 4, reinterpret_cast<const char*>(h.data()) + 8))
            return std::string_view(type, 4);
    return std::nullopt;
}

std::optional<std::int64_t> WaveLengthMs(ReaderFile& source) {
    const std::vector<Chunk> chunks = FormChunks(source);
    const Chunk* fmt = Find(chunks, "fmt ");
    const Chunk* data = Find(chunks, "data");
    if (!fmt || !data || fmt->size < 14) return std::nullopt;
    const std::vector<std::byte> f =
        source.Read(fmt->data, static_cast<std::size_t>(std::min<std::uint64_t>(fmt->size, 64)));
    unsigned tag = LittleEndian16(f, 0);
    const unsigned channels = LittleEndian16(f, 2);
    const std::uint32_t rate = LittleEndian32(f, 4);
    const std::uint32_t bytesPerSecond = LittleEndian32(f, 8);
    const unsigned blockAlign = LittleEndian16(f, 12);
    const unsigned bits = f.size() >= 16 ? LittleEndian16(f, 14) : 0;
    const unsigned extension = f.size() >= 18 ? LittleEndian16(f, 16) : 0;
    if (rate == 0 || channels == 0) return std::nullopt;
    // WAVE_FORMAT_EXTENSIBLE names the real format in the first two bytes of its sub-format.
    if (tag == 0xFFFE && f.size() >= 26 && extension >= 22) tag = LittleEndian16(f, 24);

    // Writers that stream leave the data size at 0 or the largest value: the rest of the file counts.
    const bool open = data->declared == 0 || data->declared == 0xFFFFFFFF;
    const std::uint64_t dataBytes = open ? source.Size() - data->data : data->size;
    if (tag == 0x0055 || tag == 0x0050) {
        if (const std::optional<std::int64_t> ms =
                Mp3StreamLengthMs(source, data->data, data->data + dataBytes))
            return ms;
    }
    if (tag == 0x0001 || tag == 0x0003 || tag == 0x0006 || tag == 0x0007) {
        const std::uint64_t frameBytes = blockAlign ? blockAlign : std::max(1u, channels * ((bits + 7) / 8));
        const std::uint64_t wholeFrames = dataBytes / frameBytes;
        return Ms(static_cast<double>(wholeFrames) / rate);
    }
    // Compressed formats: the encoder's own sample count is the truth when it wrote one.
    if (const Chunk* fact = Find(chunks, "fact"); fact && fact->size >= 4) {
        const std::vector<std::byte> s = source.Read(fact->data, 4);
        if (s.size() == 4 && LittleEndian32(s) > 0) return Ms(static_cast<double>(LittleEndian32(s)) / rate);
    }
    if ((tag == 0x0002 || tag == 0x0011) && blockAlign > 0) {
        unsigned perBlock = extension >= 2 && f.size() >= 20 ? LittleEndian16(f, 18) : 0;
        if (perBlock == 0) {
            // What one block holds: a header per channel, then two samples a byte (MS ADPCM
            // keeps two samples in its header, IMA one).
            const unsigned header = (tag == 0x0002 ? 7 : 4) * channels;
            if (blockAlign <= header) return std::nullopt;
            perBlock = (blockAlign - header) * 2 / channels + (tag == 0x0002 ? 2 : 1);
        }
        const std::uint64_t wholeBlocks = dataBytes / blockAlign;
        return Ms(static_cast<double>(wholeBlocks) * perBlock / rate);
    }
    if (bytesPerSecond == 0) return std::nullopt;
    return Ms(static_cast<double>(dataBytes) / bytesPerSecond);
}

std::optional<std::int64_t> Rmp3LengthMs(ReaderFile& source) {
    const std::vector<Chunk> chunks = FormChunks(source);
    const Chunk* data = Find(chunks, "data");
    if (!data) return std::nullopt;
    return Mp3StreamLengthMs(source, data->data, data->data + data->size);
}

std::optional<std::int64_t> AviLengthMs(ReaderFile& source) {
    const std::vector<Chunk> chunks = FormChunks(source);
    const Chunk* hdrl = Find(chunks, "LIST", "hdrl");
    const Chunk* movi = Find(chunks, "LIST", "movi");
    // A file cut inside its frames: its headers count frames it no longer holds.
    if (!hdrl || !movi || movi->size < movi->declared) return std::nullopt;

    const std::vector<Chunk> header = Chunks(source, hdrl->data + 4, hdrl->data + hdrl->size);
    double longest = 0;
    for (const Chunk& c : header) {
        if (std::string_view(c.id) != "LIST" || std::string_view(c.listType) != "strl") continue;
        const std::vector<Chunk> stream = Chunks(source, c.data + 4, c.data + c.size);
        const Chunk* strh = Find(stream, "strh");
        if (!strh || strh->size < 36) continue;
        const std::vector<std::byte> s = source.Read(strh->data, 36);
        if (s.size() < 36 || !(HasTag(s, 0, "vids") || HasTag(s, 0, "auds"))) continue;
        const std::uint32_t scale = LittleEndian32(s, 20);
        const std::uint32_t rate = LittleEndian32(s, 24);
        const std::uint32_t start = LittleEndian32(s, 28);
        const std::uint32_t length = LittleEndian32(s, 32);
        if (scale == 0 || rate == 0) continue;
        longest = std::max(longest, (static_cast<double>(start) + length) * scale / rate);
    }
    if (longest > 0) return Ms(longest);

    const Chunk* avih = Find(header, "avih");
    if (!avih || avih->size < 20) return std::nullopt;
    const std::vector<std::byte> a = source.Read(avih->data, 20);
    if (a.size() < 20) return std::nullopt;
    const double frames = LittleEndian32(a, 16);
    const double microsPerFrame = LittleEndian32(a, 0);
    if (frames <= 0 || microsPerFrame <= 0) return std::nullopt;
    return Ms(frames * microsPerFrame / 1e6);
}

}  // namespace saffrel
