// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaBuilder.h"

#include <cmath>

#include "RiffBuilder.h"

namespace saffrel::test {
namespace {

constexpr int kLayer3Bitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};

// The index is the rate's position in the table, so 128 gives 9, which is also the answer for a
// rate the table lacks. Frame takes its length from kbps itself, so header and length agree for
// listed rates.
unsigned BitrateIndex(int kbps) {
    for (unsigned i = 1; i < 15; ++i)
        if (kLayer3Bitrates[i] == kbps) return i;
    return 9;
}

// One MPEG-1 layer III 44.1 kHz frame: 144 * bitrate / rate bytes, one more with padding.
Bytes Frame(int kbps, bool padding, bool mono) {
    const unsigned header =
        0xFFFB0000u | (BitrateIndex(kbps) << 12) | (padding ? 0x200u : 0u) | (mono ? 0xC0u : 0u);
    Bytes out;
    PutBigEndian(out, header, 4);
    const std::size_t size = static_cast<std::size_t>(144 * kbps * 1000 / 44100) + (padding ? 1 : 0);
    out.resize(size, std::byte{0});
    return out;
}

// Overwrites in place and grows the buffer only when the part would run past its end; a gap is
// filled with zeros.
void PutAt(Bytes& out, std::size_t at, const Bytes& part) {
    if (out.size() < at + part.size()) out.resize(at + part.size());
    std::copy(part.begin(), part.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

Bytes Be32(std::uint32_t v) {
    Bytes out;
    PutBigEndian(out, v, 4);
    return out;
}

Bytes Le(std::uint64_t v, int width) {
    Bytes out;
    PutLittleEndian(out, v, width);
    return out;
}

// Seven-bit groups are collected lowest first and then reversed, with the top bit set on all but
// the last byte written. 480 becomes 83 60, and 0 still yields one byte.
Bytes Quantity(std::uint32_t value) {
    Bytes out;
    Bytes reversed{static_cast<std::byte>(value & 0x7F)};
    while (value >>= 7) reversed.push_back(static_cast<std::byte>((value & 0x7F) | 0x80));
    out.assign(reversed.rbegin(), reversed.rend());
    return out;
}

}  // namespace

Bytes Mp3Frames(const std::vector<int>& bitratesKbps, bool mono) {
    Bytes out;
    double owed = 0;  // fractional bytes the frames so far fell short by
    for (const int kbps : bitratesKbps) {
        const double exact = 144.0 * kbps * 1000 / 44100;
        // At 128 kbps each frame falls 0.96 bytes short: the first stays at 417 bytes, the second
        // brings the debt to 1.92, gets the padding byte and leaves 0.92 owed.
        owed += exact - std::floor(exact);
        const bool padding = owed >= 1.0;
        if (padding) owed -= 1.0;
        const Bytes frame = Frame(kbps, padding, mono);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

Bytes Mp3InfoFrame(std::string_view tag, std::uint32_t frames, std::uint32_t bytes,
                   std::optional<std::pair<unsigned, unsigned>> lameDelayPadding) {
    Bytes out = Frame(128, false, false);
    // Stereo MPEG-1: 32 bytes of side information after the header.
    const std::size_t at = 4 + 32;
    PutAt(out, at, B(tag));
    PutAt(out, at + 4, Be32(0x0F));  // frames, bytes, table of contents, quality
    PutAt(out, at + 8, Be32(frames));
    PutAt(out, at + 12, Be32(bytes));
    // The four fields announced by the flags end 120 bytes into the header, where the LAME tag
    // begins. Delay and padding share three bytes at 12 bits each, so both must stay below 4096:
    // 576 and 1000 become 24 03 E8.
    if (lameDelayPadding) {
        PutAt(out, at + 120, B("LAME3.100"));
        const auto [delay, padding] = *lameDelayPadding;
        PutAt(out, at + 141, Hex({delay >> 4, ((delay & 0x0F) << 4) | (padding >> 8), padding & 0xFF}));
    }
    return out;
}

Bytes Mp3VbriFrame(std::uint32_t frames, std::uint32_t bytes) {
    Bytes out = Frame(128, false, false);
    const std::size_t at = 4 + 32;
    PutAt(out, at, B("VBRI"));
    PutAt(out, at + 4, Hex({0, 1, 0x04, 0x81, 0, 75}));  // version, delay, quality
    // VBRI puts the byte count before the frame count, the reverse of the Xing order above.
    PutAt(out, at + 10, Be32(bytes));
    PutAt(out, at + 14, Be32(frames));
    return out;
}

Bytes Id3v2Padding(std::size_t totalSize) {
    const std::size_t body = totalSize - 10;
    Bytes out = Cat({B("ID3"), Hex({3, 0, 0})});
    for (int shift = 21; shift >= 0; shift -= 7)
        out.push_back(static_cast<std::byte>((body >> shift) & 0x7F));
    out.resize(totalSize, std::byte{0});
    return out;
}

Bytes WaveFile(const WaveFormat& f, const Bytes& data, std::optional<std::uint32_t> factSamples,
               std::optional<std::uint32_t> declaredDataSize) {
    Bytes fmt = Cat({Le(f.tag, 2), Le(f.channels, 2), Le(f.rate, 4), Le(f.bytesPerSecond, 4),
                     Le(f.blockAlign, 2), Le(f.bits, 2)});
    if (!f.extra.empty()) fmt = Cat({fmt, Le(f.extra.size(), 2), f.extra});
    std::vector<Bytes> chunks{RiffChunk("fmt ", fmt)};
    if (factSamples) chunks.push_back(RiffChunk("fact", Le(*factSamples, 4)));
    chunks.push_back(RiffChunk("data", data, declaredDataSize));
    return RiffList("RIFF", "WAVE", chunks);
}

Bytes PcmTone(std::uint32_t frames, unsigned channels, std::uint32_t rate) {
    Bytes out;
    out.reserve(std::size_t{frames} * channels * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
        for (unsigned c = 0; c < channels; ++c) PutLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

Bytes MidiEvent(std::uint32_t delta, const Bytes& body) { return Cat({Quantity(delta), body}); }

Bytes TempoEvent(std::uint32_t delta, std::uint32_t microsPerQuarter) {
    // The tempo has three bytes, so it must fit in 24 bits: 500000 becomes 07 A1 20.
    return MidiEvent(delta, Hex({0xFF, 0x51, 0x03, microsPerQuarter >> 16, (microsPerQuarter >> 8) & 0xFF,
                                 microsPerQuarter & 0xFF}));
}

Bytes EndOfTrackAfter(std::uint32_t delta) { return MidiEvent(delta, Hex({0xFF, 0x2F, 0x00})); }

Bytes AviFile(const std::vector<AviStream>& streams, std::uint32_t totalFrames, std::uint32_t microsPerFrame,
              bool cutInsideMovi) {
    Bytes avih = Cat({Le(microsPerFrame, 4), Le(0, 4), Le(0, 4), Le(0x10, 4), Le(totalFrames, 4), Le(0, 4),
                      Le(streams.size(), 4), Le(0, 4), Le(160, 4), Le(120, 4)});
    avih.resize(56, std::byte{0});
    std::vector<Bytes> header{RiffChunk("avih", avih)};
    for (const AviStream& s : streams) {
        Bytes strh = Cat({B(s.type), B("    "), Le(0, 4), Le(0, 4), Le(0, 4), Le(s.scale, 4), Le(s.rate, 4),
                          Le(s.start, 4), Le(s.length, 4)});
        strh.resize(56, std::byte{0});
        header.push_back(RiffList("LIST", "strl", {RiffChunk("strh", strh), RiffChunk("strf", Bytes(40))}));
    }
    const Bytes filler = RiffChunk("00dc", Bytes(4000, std::byte{0x55}));
    Bytes movi = RiffList("LIST", "movi", {filler, filler});
    // The cut falls inside the second filler chunk and leaves the list's own size field at the
    // full length. It comes before the outer RIFF is built, so that size counts the shortened
    // list.
    if (cutInsideMovi) movi.resize(movi.size() - 3000);
    return RiffList("RIFF", "AVI ", {RiffList("LIST", "hdrl", header), movi});
}

}  // namespace saffrel::test
