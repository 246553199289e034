// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/CodePage.h"

namespace saffrel {

class ReaderFile;

// What the list and the detail text show of a Standard MIDI File. The empty result has zeros and
// empty texts.
struct MIDIInfo {
    std::int16_t Format = 0;
    std::int16_t Tracks = 0;
    std::int16_t Division = 0;
    QString Title;
    QString Copyright;
};

// Byte-pattern search over a file's leading bytes; see the notes at the top of basMIDIInfo.cpp.
// The meta events' texts are read in the encoding given.
MIDIInfo ParseMIDIInfo(std::span<const std::byte> bytes, TextEncoding encoding = TextEncoding::Cp932);

// Reads at most the first kReaderByteLimit bytes; never reports an error.
MIDIInfo ReadMIDIInfo(const QString& path, TextEncoding encoding = TextEncoding::Cp932);
// The same over a file the caller opened.
MIDIInfo ReadMIDIInfo(ReaderFile& file, TextEncoding encoding = TextEncoding::Cp932);

}  // namespace saffrel
