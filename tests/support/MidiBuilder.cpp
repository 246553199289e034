// SPDX-License-Identifier: GPL-3.0-or-later
#include "MidiBuilder.h"

namespace saffrel::test {

// Builds the bytes of a Standard MIDI File from the inside out: event functions give a delta time
// with its message, MidiTrack puts a length in front of the joined events, and MidiFile joins a
// header and the tracks. No end-of-track event is added on the way, so a caller who wants one
// appends EndOfTrack to the track's events.
Bytes MidiHeader(std::uint16_t format, std::uint16_t tracks, std::uint16_t division) {
    Bytes out = B("MThd");
    PutBigEndian(out, 6, 4);
    PutBigEndian(out, format, 2);
    PutBigEndian(out, tracks, 2);
    PutBigEndian(out, division, 2);
    return out;
}

Bytes MidiTrack(const Bytes& events) {
    Bytes out = B("MTrk");
    PutBigEndian(out, events.size(), 4);
    out.insert(out.end(), events.begin(), events.end());
    return out;
}

Bytes MetaEvent(std::uint8_t type, const Bytes& text, int length) {
    Bytes out = Hex(
        {0x00, 0xFF, type, length < 0 ? static_cast<unsigned>(text.size()) : static_cast<unsigned>(length)});
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

Bytes EndOfTrack() { return Hex({0x00, 0xFF, 0x2F, 0x00}); }

// The second delta time is a variable-length number: 83 60 is 3 * 128 + 96 = 480 ticks between
// note on and note off.
Bytes NoteEvents() { return Hex({0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x00}); }

Bytes MidiFile(std::uint16_t format, std::uint16_t division, const std::vector<Bytes>& trackEvents) {
    Bytes out = MidiHeader(format, static_cast<std::uint16_t>(trackEvents.size()), division);
    for (const Bytes& events : trackEvents) {
        const Bytes track = MidiTrack(events);
        out.insert(out.end(), track.begin(), track.end());
    }
    return out;
}

}  // namespace saffrel::test
