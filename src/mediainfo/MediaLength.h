// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "mediainfo/ReaderFile.h"

namespace saffrel {

// What a file holds, judged from its bytes alone (never from its name).
enum class MediaFormat { Unknown, Midi, Wave, Avi, RiffMp3, Mp3 };

struct MediaLength {
    MediaFormat format = MediaFormat::Unknown;
    // Milliseconds; empty when the format is unknown or its headers do not tell.
    std::optional<std::int64_t> ms;
};

// What the first bytes of a file say, without walking it: MIDI, WAVE, AVI and RIFF-wrapped MP3 by
// their RIFF or MIDI headers, MP3 by an ID3v2 tag or a frame header at the start, else Unknown.
// Enough to choose a device, and whether it may show a picture.
MediaFormat SniffMediaFormat(ReaderFile& source);

// No Standard MIDI File is this large; a file that claims to be one is not read whole.
inline constexpr std::uint64_t kMidiByteLimit = 64ull * 1024 * 1024;

// Recognises MIDI (plain or RIFF "RMID"), WAVE, AVI, RIFF-wrapped MP3 and MP3 and measures them by
// parsing alone: no decoder and no synthesizer. Anything else (MPEG program streams among them)
// is Unknown, for the media framework to measure.
MediaLength MeasureMedia(ReaderFile& source);

// The same for a file; Unknown when it is no regular file.
MediaLength MeasureMediaFile(const QString& path);

}  // namespace saffrel
