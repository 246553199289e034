// SPDX-License-Identifier: GPL-3.0-or-later
// The length parsers on any bytes: MP3 frames and their headers, WAVE and AVI chunks, MIDI tracks.
#include <cstddef>
#include <cstdint>
#include <span>

#include "mediainfo/MediaLength.h"
#include "mediainfo/MidiTempoMap.h"
#include "mediainfo/ReaderFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::as_bytes(std::span<const std::uint8_t>(data, size));
    saffrel::ReaderFile memory(bytes);
    const saffrel::MediaLength length = saffrel::MeasureMedia(memory);
    volatile std::int64_t sink = length.ms.value_or(-1);
    if (const auto map = saffrel::MidiTempoMap::Parse(saffrel::MidiTempoMap::FindSmf(bytes))) {
        // Times and ticks convert back and forth without running off.
        sink = static_cast<std::int64_t>(map->MsToTick(map->TickToMs(map->EndTick() / 2)));
    }
    (void)sink;
    return 0;
}
