// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "mediainfo/ReaderFile.h"

namespace saffrel {

// One MPEG audio frame header (layers I to III, MPEG 1, 2 and 2.5).
struct Mp3FrameHeader {
    int version = 1;  // 1, 2, or 25 for MPEG 2.5
    int layer = 3;
    int bitrateKbps = 0;
    int sampleRate = 0;
    int channels = 2;
    int frameBytes = 0;
    int samplesPerFrame = 0;

    // Frames of one stream agree on these; a header that differs is no frame of the stream.
    bool SameStream(const Mp3FrameHeader& other) const {
        return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
    }
};

// The header in the four bytes (big-endian), or empty when they are none: no sync, a reserved
// version, layer, bitrate or sample rate, or the free bitrate, whose frame length no header gives.
std::optional<Mp3FrameHeader> DecodeMp3Header(std::uint32_t word);

// Milliseconds of the MPEG audio stream that starts at or shortly after begin and ends before end.
// The frame count comes from a Xing, Info or VBRI header when the first frame holds one (with the
// encoder delay and padding of a LAME tag taken off); otherwise every frame is counted, so variable
// bitrate files without a header come out right. Empty when no stream of at least a few frames in a
// row is found, so text or noise with a media name is not taken for sound.
std::optional<std::int64_t> Mp3StreamLengthMs(ReaderFile& source, std::uint64_t begin, std::uint64_t end);

// A whole MP3 file: ID3v2 tags at its start are skipped, tags at its end are no frames.
std::optional<std::int64_t> Mp3FileLengthMs(ReaderFile& source);

// Where the audio of an MP3 file starts: after every ID3v2 tag at its front.
std::uint64_t SkipId3v2Tags(ReaderFile& source, std::uint64_t offset);

}  // namespace saffrel
