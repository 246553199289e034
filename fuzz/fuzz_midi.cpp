// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstddef>
#include <cstdint>
#include <span>

#include "mediainfo/basMIDIInfo.h"

// Parses the raw input as MIDI in memory; the values found are not checked, only that parsing
// survives.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::as_bytes(std::span<const std::uint8_t>(data, size));
    const saffrel::MIDIInfo info = saffrel::ParseMIDIInfo(bytes);
    // One volatile sum keeps the three numbers and both text sizes in use.
    volatile qsizetype sink =
        info.Format + info.Tracks + info.Division + info.Title.size() + info.Copyright.size();
    (void)sink;
    return 0;
}
