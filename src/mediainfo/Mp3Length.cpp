// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediainfo/Mp3Length.h"

#include <array>

#include "mediainfo/ByteOrder.h"

namespace saffrel {
namespace {

constexpr std::array<std::array<int, 16>, 5> kBitrates = {{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, -1},  // MPEG 1 layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, -1},     // MPEG 1 layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1},      // MPEG 1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, -1},     // MPEG 2, 2.5 layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},          // MPEG 2, 2.5 layers II, III
}};

// How far past the tags the first frame may lie: some writers leave padding or junk there.
constexpr std::uint64_t kFirstFrameSearch = std::uint64_t{256} * 1024;
// Frames in a row that make a stream; two frame syncs chaining by chance are already rare.
constexpr int kConfirmFrames = 3;

std::optional<Mp3FrameHeader> HeaderAt(ForwardReader& reader, std::uint64_t offset) {
    const std::span<const std::byte> b = reader.At(offset, 4);
    if (b.size() < 4) return std::nullopt;
    return DecodeMp3Header(BigEndian32(b));
}

// What follows a stream's last frame: an ID3v1, APE or appended ID3v2 tag, or a Lyrics3 block.
bool IsTrailerAt(ForwardReader& reader, std::uint64_t offset) {
    const std::span<const std::byte> b = reader.At(offset, 8);
    if (b.size() >= 3 && b[0] == std::byte{'T'} && b[1] == std::byte{'A'} && b[2] == std::byte{'G'})
        return true;
    if (b.size() >= 3 && b[0] == std::byte{'I'} && b[1] == std::byte{'D'} && b[2] == std::byte{'3'})
        return true;
    if (b.size() >= 8 && HasTag(b, 0, "APET") && HasTag(b, 4, "AGEX")) return true;
    if (b.size() >= 6 && HasTag(b, 0, "LYRI")) return true;
    return false;
}

// Whether a stream like first starts at offset: frames chain for kConfirmFrames, or up to the end
// of the range or a trailing tag.
bool ConfirmedAt(ForwardReader& reader, std::uint64_t offset, const Mp3FrameHeader& first) {
    std::uint64_t at = offset;
    for (int i = 0; i < kConfirmFrames; ++i) {
        const std::optional<Mp3FrameHeader> h = HeaderAt(reader, at);
        if (!h || !h->SameStream(first)) return i > 0 && (at == reader.End() || IsTrailerAt(reader, at));
        at += static_cast<std::uint64_t>(h->frameBytes);
        if (at > reader.End()) return false;
    }
    return true;
}

struct InfoHeader {
    std::uint32_t frames = 0;
    std::uint32_t bytes = 0;           // of the whole stream, the header's frame included
    std::uint32_t trimmedSamples = 0;  // what a gapless decoder leaves out by the LAME tag
};

// A Xing or Info header (with an optional LAME tag) or a VBRI header inside the first frame.
std::optional<InfoHeader> ReadInfoHeader(ForwardReader& reader, std::uint64_t frame,
                                         const Mp3FrameHeader& h) {
    const bool mono = h.channels == 1;
    const std::uint64_t sideInfo = h.version == 1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const std::span<const std::byte> x = reader.At(frame + 4 + sideInfo, 160);
    if (x.size() >= 8 && (HasTag(x, 0, "Xing") || HasTag(x, 0, "Info"))) {
        InfoHeader info;
        const std::uint32_t flags = BigEndian32(x, 4);
        std::size_t next = 8;
        if (flags & 1) {
            if (x.size() < 12) return std::nullopt;
            info.frames = BigEndian32(x, 8);
            next += 4;
        }
        if (flags & 2) {
            if (x.size() < next + 4) return std::nullopt;
            info.bytes = BigEndian32(x, next);
            next += 4;
        }
        if (flags & 4) next += 100;
        if (flags & 8) next += 4;
        // LAME and FFmpeg write the encoder's delay and padding 21 bytes into their tag. A gapless
        // decoder leaves out the delay and its own 529 samples of delay at the start, and at the
        // end whatever of the padding exceeds those 529.
        if (x.size() >= next + 24 &&
            (HasTag(x, next, "LAME") || HasTag(x, next, "Lavc") || HasTag(x, next, "Lavf"))) {
            const unsigned a = std::to_integer<unsigned>(x[next + 21]);
            const unsigned b = std::to_integer<unsigned>(x[next + 22]);
            const unsigned c = std::to_integer<unsigned>(x[next + 23]);
            const unsigned delay = (a << 4) | (b >> 4);
            const unsigned padding = ((b & 0x0F) << 8) | c;
            constexpr unsigned kDecoderDelay = 529;
            info.trimmedSamples =
                delay + kDecoderDelay + (padding > kDecoderDelay ? padding - kDecoderDelay : 0);
        }
        return info;
    }
    const std::span<const std::byte> v = reader.At(frame + 4 + 32, 18);
    if (v.size() >= 18 && HasTag(v, 0, "VBRI")) return InfoHeader{BigEndian32(v, 14), BigEndian32(v, 10), 0};
    return std::nullopt;
}

// The next offset from start (inclusive) where a stream begins; when like is given, one of the
// same stream.
std::optional<std::uint64_t> FindFrame(ForwardReader& reader, std::uint64_t start, std::uint64_t limit,
                                       const Mp3FrameHeader* like, Mp3FrameHeader& found) {
    for (std::uint64_t at = start; at < limit && at + 4 <= reader.End(); ++at) {
        const std::span<const std::byte> b = reader.At(at, 2);
        if (b.size() < 2 || b[0] != std::byte{0xFF} || (std::to_integer<unsigned>(b[1]) & 0xE0) != 0xE0)
            continue;
        const std::optional<Mp3FrameHeader> h = HeaderAt(reader, at);
        if (!h || (like && !h->SameStream(*like))) continue;
        // A frame that carries a Xing, Info or VBRI header is the start of a stream by itself.
        if (!ConfirmedAt(reader, at, *h) && (like || !ReadInfoHeader(reader, at, *h))) continue;
        found = *h;
        return at;
    }
    return std::nullopt;
}

std::int64_t SamplesToMs(std::uint64_t samples, int sampleRate) {
    return static_cast<std::int64_t>((samples * 1000 + static_cast<std::uint64_t>(sampleRate) / 2) /
                                     static_cast<std::uint64_t>(sampleRate));
}

std::uint32_t SyncSafe(std::span<const std::byte> b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 7) | (std::to_integer<std::uint32_t>(b[at + i]) & 0x7F);
    return v;
}

bool IsSyncSafe(std::span<const std::byte> b, std::size_t at) {
    for (std::size_t i = 0; i < 4; ++i)
        if ((std::to_integer<unsigned>(b[at + i]) & 0x80) != 0) return false;
    return true;
}

}  // namespace

std::optional<Mp3FrameHeader> DecodeMp3Header(std::uint32_t word) {
    if ((word & 0xFFE00000u) != 0xFFE00000u) return std::nullopt;
    const unsigned versionBits = (word >> 19) & 3;
    const unsigned layerBits = (word >> 17) & 3;
    const unsigned bitrateIndex = (word >> 12) & 15;
    const unsigned rateIndex = (word >> 10) & 3;
    const unsigned padding = (word >> 9) & 1;
    const unsigned channelMode = (word >> 6) & 3;
    const unsigned emphasis = word & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3 ||
        emphasis == 2)
        return std::nullopt;
    Mp3FrameHeader h;
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.layer = 4 - static_cast<int>(layerBits);
    static constexpr int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    h.sampleRate = kRates[h.version == 1 ? 0 : h.version == 2 ? 1 : 2][rateIndex];
    const std::size_t table = h.version == 1 ? static_cast<std::size_t>(h.layer - 1) : (h.layer == 1 ? 3 : 4);
    h.bitrateKbps = kBitrates[table][bitrateIndex];
    h.channels = channelMode == 3 ? 1 : 2;
    const int bits = h.bitrateKbps * 1000;
    if (h.layer == 1) {
        h.samplesPerFrame = 384;
        h.frameBytes = (12 * bits / h.sampleRate + static_cast<int>(padding)) * 4;
    } else if (h.layer == 2 || h.version == 1) {
        h.samplesPerFrame = 1152;
        h.frameBytes = 144 * bits / h.sampleRate + static_cast<int>(padding);
    } else {
        h.samplesPerFrame = 576;
        h.frameBytes = 72 * bits / h.sampleRate + static_cast<int>(padding);
    }
    if (h.frameBytes < 4) return std::nullopt;
    return h;
}

std::uint64_t SkipId3v2Tags(ReaderFile& source, std::uint64_t offset) {
    for (;;) {
        const std::vector<std::byte> h = source.Read(offset, 10);
        if (h.size() < 10 || h[0] != std::byte{'I'} || h[1] != std::byte{'D'} || h[2] != std::byte{'3'})
            return offset;
        if (!IsSyncSafe(h, 6)) return offset;
        const bool footer = (std::to_integer<unsigned>(h[5]) & 0x10) != 0;
        offset += 10 + SyncSafe(h, 6) + (footer ? 10 : 0);
    }
}

std::optional<std::int64_t> Mp3StreamLengthMs(ReaderFile& source, std::uint64_t begin, std::uint64_t end) {
    ForwardReader reader(source, end);
    Mp3FrameHeader first;
    const std::optional<std::uint64_t> start =
        FindFrame(reader, begin, begin + kFirstFrameSearch, nullptr, first);
    if (!start) return std::nullopt;

    std::uint64_t at = *start;
    if (const std::optional<InfoHeader> info = ReadInfoHeader(reader, at, first)) {
        // The header's count holds only while the stream is as long as the header says: files cut
        // short (or spliced) keep the header of the whole.
        const std::uint64_t available = reader.End() - at;
        const std::uint64_t slack = available / 100 + 2 * static_cast<std::uint64_t>(first.frameBytes);
        if (info->frames > 0 && info->bytes > 0 && info->bytes <= available + slack) {
            const std::uint64_t samples =
                std::uint64_t{info->frames} * static_cast<std::uint64_t>(first.samplesPerFrame);
            const std::uint64_t kept =
                info->trimmedSamples < samples ? samples - info->trimmedSamples : samples;
            return SamplesToMs(kept, first.sampleRate);
        }
        // Otherwise the frames after the header's own, which holds no sound, are counted.
        at += static_cast<std::uint64_t>(first.frameBytes);
    }

    std::uint64_t samples = 0;
    while (at < reader.End()) {
        const std::optional<Mp3FrameHeader> h = HeaderAt(reader, at);
        if (h && h->SameStream(first)) {
            const std::uint64_t next = at + static_cast<std::uint64_t>(h->frameBytes);
            if (next > reader.End()) break;  // a frame cut off by the end of the file plays nothing
            samples += static_cast<std::uint64_t>(h->samplesPerFrame);
            at = next;
            continue;
        }
        // Junk between frames, or the tags after them: go on from the next frame of the stream.
        Mp3FrameHeader found;
        const std::optional<std::uint64_t> resync = FindFrame(reader, at + 1, reader.End(), &first, found);
        if (!resync) break;
        at = *resync;
    }
    if (samples == 0) return std::nullopt;
    return SamplesToMs(samples, first.sampleRate);
}

std::optional<std::int64_t> Mp3FileLengthMs(ReaderFile& source) {
    return Mp3StreamLengthMs(source, SkipId3v2Tags(source, 0), source.Size());
}

}  // namespace saffrel
