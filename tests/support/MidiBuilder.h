// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "ByteFiles.h"

namespace saffrel::test {

// "MThd", length 6, then format, track count and division, big-endian.
Bytes MidiHeader(std::uint16_t format, std::uint16_t tracks, std::uint16_t division);
// "MTrk", the length of the events, the events.
Bytes MidiTrack(const Bytes& events);
// Delta time 0, FF, the type, a one-byte length and the text. length overrides the length byte.
Bytes MetaEvent(std::uint8_t type, const Bytes& text, int length = -1);
// Delta time 0 and FF 2F 00.
Bytes EndOfTrack();
// A note on and off on channel 1, so tracks hold more than meta events.
Bytes NoteEvents();
// Header and tracks in one file.
Bytes MidiFile(std::uint16_t format, std::uint16_t division, const std::vector<Bytes>& trackEvents);

}  // namespace saffrel::test
