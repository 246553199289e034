// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace saffrel {

// The timing of a Standard MIDI File: its division, every tempo change of every track, and the
// tick of the last end of track. Times follow the tempo changes as a sequencer plays them, so a
// file that slows from 120 to 60 beats a minute gets the length it plays for.
class MidiTempoMap {
  public:
    // Parses the bytes of a Standard MIDI File ("MThd" first). Tracks stop at the end of the data
    // whatever their headers claim; a track without an end-of-track event ends with its last event.
    // Empty when the header is no MIDI header, its division is zero or no track follows it.
    static std::optional<MidiTempoMap> Parse(std::span<const std::byte> smf);

    // The Standard MIDI File inside bytes: the bytes themselves, or the "data" chunk of a RIFF
    // "RMID" file. Empty when there is none.
    static std::span<const std::byte> FindSmf(std::span<const std::byte> bytes);

    double TickToMs(std::uint64_t tick) const;
    std::uint64_t MsToTick(double ms) const;
    std::uint64_t EndTick() const { return endTick_; }
    std::int64_t LengthMs() const;
    int TrackCount() const { return tracks_; }

  private:
    struct Tempo {
        std::uint64_t tick;
        std::uint32_t microsPerQuarter;
        double startMs;  // filled once all changes are known
    };

    // Milliseconds per tick under the tempo, or the fixed rate of a time-code division.
    double MsPerTick(std::uint32_t microsPerQuarter) const;

    int division_ = 96;               // ticks per quarter note, when positive
    double smpteTicksPerSecond_ = 0;  // frames per second times ticks per frame, for time-code files
    int tracks_ = 0;
    std::uint64_t endTick_ = 0;
    std::vector<Tempo> tempos_;
};

}  // namespace saffrel
