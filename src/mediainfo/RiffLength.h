// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "mediainfo/ReaderFile.h"

namespace saffrel {

// The form type of a RIFF file ("WAVE", "AVI ", "RMP3", "RMID") from its first 12 bytes, or empty when
// it is none of them.
std::optional<std::string_view> RiffFormType(std::span<const std::byte> head);

// Milliseconds of a WAVE file: PCM and float by data size and block alignment; ADPCM and other
// compressed formats by the sample count of the "fact" chunk, else by whole blocks of the samples
// each holds; MPEG audio inside by its frames. A data size beyond the end of a cut file counts what
// is there.
std::optional<std::int64_t> WaveLengthMs(ReaderFile& source);

// Milliseconds of the MP3 stream in the "data" chunk of a RIFF "RMP3" file.
std::optional<std::int64_t> Rmp3LengthMs(ReaderFile& source);

// Milliseconds of an AVI file from its headers: the longest of its video and audio streams
// (start plus length in the stream's own units), else the main header's frame count. Empty for a
// file cut short, whose headers promise more than it holds.
std::optional<std::int64_t> AviLengthMs(ReaderFile& source);

}  // namespace saffrel
