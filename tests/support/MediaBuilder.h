// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ByteFiles.h"

namespace saffrel::test {

// MPEG-1 layer III frames at 44.1 kHz, one per bitrate given (kbps), payload zero; the padding
// bit follows the rule encoders use, so a stream keeps its average rate. A frame holds 1152 samples.
Bytes Mp3Frames(const std::vector<int>& bitratesKbps, bool mono = false);
// A silent 128 kbps frame whose side information carries a Xing or Info header (tag "Xing" or
// "Info") with the given fields, and optionally a LAME tag with encoder delay and padding.
Bytes Mp3InfoFrame(std::string_view tag, std::uint32_t frames, std::uint32_t bytes,
                   std::optional<std::pair<unsigned, unsigned>> lameDelayPadding = {});
// The same with a VBRI header, as Fraunhofer encoders write it.
Bytes Mp3VbriFrame(std::uint32_t frames, std::uint32_t bytes);
// An ID3v2.3 tag of the given total size (header included), padding only.
Bytes Id3v2Padding(std::size_t totalSize);

// A WAVE file: "fmt " with the fields given (extra appended after cbSize), optional "fact", then
// "data" holding dataBytes of the byte pattern (or the data given).
struct WaveFormat {
    unsigned tag = 1;
    unsigned channels = 2;
    std::uint32_t rate = 44100;
    unsigned bits = 16;
    unsigned blockAlign = 4;
    std::uint32_t bytesPerSecond = 176400;
    Bytes extra;  // written after a cbSize of its length, when not empty
};
Bytes WaveFile(const WaveFormat& format, const Bytes& data, std::optional<std::uint32_t> factSamples = {},
               std::optional<std::uint32_t> declaredDataSize = {});
// Samples of a 440 Hz tone, 16-bit, interleaved over the channels.
Bytes PcmTone(std::uint32_t frames, unsigned channels, std::uint32_t rate);

// A MIDI track event list from delta-time/bytes pairs written as they are.
Bytes MidiEvent(std::uint32_t delta, const Bytes& body);
Bytes TempoEvent(std::uint32_t delta, std::uint32_t microsPerQuarter);
Bytes EndOfTrackAfter(std::uint32_t delta);

// An AVI file: one "strl" per stream (fccType, scale, rate, length), an avih with the frame count
// and microseconds per frame, and a "movi" list of filler (declared larger than it is when cut).
struct AviStream {
    const char* type;  // "vids" or "auds"
    std::uint32_t scale;
    std::uint32_t rate;
    std::uint32_t length;
    std::uint32_t start = 0;
};
Bytes AviFile(const std::vector<AviStream>& streams, std::uint32_t totalFrames, std::uint32_t microsPerFrame,
              bool cutInsideMovi = false);

}  // namespace saffrel::test
