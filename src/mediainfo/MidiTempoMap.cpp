// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediainfo/MidiTempoMap.h"

#include <algorithm>
#include <cmath>

#include "mediainfo/ByteOrder.h"
#include "mediainfo/ReaderFile.h"
#include "mediainfo/RiffChunks.h"

namespace saffrel {
namespace {

// Turns a Standard MIDI File into a map that converts between ticks and milliseconds. Parse reads
// the header, runs ReadTrack over the track chunks to gather tempo changes and the latest end
// tick, then merges the changes into tempos_, where an entry also holds the time at which it
// starts. TickToMs and MsToTick search that list for the entry in force and count on from its
// start. They rely on Parse having put an entry at tick 0 and kept the list in order.
constexpr std::uint32_t kDefaultTempo = 500000;  // 120 quarter notes a minute

// A cursor over one track's bytes. Quantity checks for the end itself; before Byte, Peek, Skip or
// Bytes the caller must have tested AtEnd or Has. That keeps pos_ within the data, and so keeps
// the unsigned subtraction in Has from wrapping.
class TrackReader {
  public:
    TrackReader(std::span<const std::byte> data) : data_(data) {}

    bool AtEnd() const { return pos_ >= data_.size(); }
    bool Has(std::size_t n) const { return data_.size() - pos_ >= n; }
    unsigned Byte() { return std::to_integer<unsigned>(data_[pos_++]); }
    unsigned Peek() const { return std::to_integer<unsigned>(data_[pos_]); }
    void Skip(std::size_t n) { pos_ += n; }
    std::span<const std::byte> Bytes(std::size_t n) const { return data_.subspan(pos_, n); }

    // A variable-length quantity of at most four bytes; empty when the data ends inside it.
    std::optional<std::uint32_t> Quantity() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (AtEnd()) return std::nullopt;
            const unsigned b = Byte();
            // Seven bits a byte, high group first: 0x81 0x48 gives (1 << 7) | 72 = 200.
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return value;
        }
        return value;
    }

  private:
    std::span<const std::byte> data_;
    std::size_t pos_ = 0;
};

struct TempoEvent {
    std::uint64_t tick;
    std::uint32_t micros;
};

// The tick the track ends on; its tempo changes are added to tempos.
std::uint64_t ReadTrack(std::span<const std::byte> data, std::vector<TempoEvent>& tempos) {
    TrackReader r(data);
    std::uint64_t tick = 0;
    // The tick of the last event read in full, so a delta whose event is cut off does not lengthen
    // the track.
    std::uint64_t lastComplete = 0;
    unsigned running = 0;
    while (!r.AtEnd()) {
        const std::optional<std::uint32_t> delta = r.Quantity();
        if (!delta || r.AtEnd()) break;
        tick += *delta;
        unsigned status = r.Peek();
        if (status & 0x80) {
            r.Skip(1);
        } else if (running != 0) {
            // The peeked byte is already the first data byte here, so it stays unread and is
            // counted by the skip below.
            status = running;
        } else {
            break;  // a data byte with no status to run on: the rest cannot be read
        }
        if (status == 0xFF) {
            if (r.AtEnd()) break;
            const unsigned type = r.Byte();
            const std::optional<std::uint32_t> length = r.Quantity();
            if (!length || !r.Has(*length)) break;
            if (type == 0x51 && *length >= 3) {
                const std::span<const std::byte> t = r.Bytes(3);
                const std::uint32_t micros = (std::to_integer<std::uint32_t>(t[0]) << 16) |
                                             (std::to_integer<std::uint32_t>(t[1]) << 8) |
                                             std::to_integer<std::uint32_t>(t[2]);
                // A zero tempo would make every later event happen at once; sequencers ignore it.
                if (micros > 0) tempos.push_back({tick, micros});
            }
            // Bytes does not move the cursor, and the event may be longer than the three bytes
            // used, so the whole declared length is skipped.
            r.Skip(*length);
            // The end-of-track event's own delta counts, so a rest after the last note is part of
            // the length.
            if (type == 0x2F) return tick;
        } else if (status == 0xF0 || status == 0xF7) {
            const std::optional<std::uint32_t> length = r.Quantity();
            if (!length || !r.Has(*length)) break;
            r.Skip(*length);
        } else if (status >= 0xF1) {
            const std::size_t n = status == 0xF2 ? 2 : (status == 0xF1 || status == 0xF3) ? 1 : 0;
            if (!r.Has(n)) break;
            r.Skip(n);
        } else {
            // Only channel messages set the running status; system and meta events leave the
            // earlier one in force.
            running = status;
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other
            // channel messages two.
            const std::size_t n = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (!r.Has(n)) break;
            r.Skip(n);
        }
        lastComplete = tick;
    }
    return lastComplete;
}

}  // namespace

std::span<const std::byte> MidiTempoMap::FindSmf(std::span<const std::byte> bytes) {
    if (HasTag(bytes, 0, "MThd")) return bytes;
    if (!HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "RMID")) return {};
    ReaderFile memory(bytes);
    std::span<const std::byte> smf;
    WalkRiffChunks(memory, 12, bytes.size(), [&](const RiffChunk& chunk, std::span<const std::byte> head) {
        const auto offset = static_cast<std::size_t>(chunk.dataOffset);
        // A chunk that claims more than is there is cut to the bytes present, so a truncated file
        // still yields the start of its MIDI data. The span returned points into bytes, which must
        // outlive it.
        const std::size_t available = std::min<std::size_t>(chunk.size, bytes.size() - offset);
        if (HasTag(head, 0, "data")) {
            const std::span<const std::byte> data = bytes.subspan(offset, available);
            if (HasTag(data, 0, "MThd")) smf = data;
            return false;
        }
        return available == chunk.size;
    });
    return smf;
}

std::optional<MidiTempoMap> MidiTempoMap::Parse(std::span<const std::byte> smf) {
    if (smf.size() < 14 || !HasTag(smf, 0, "MThd")) return std::nullopt;
    const std::uint32_t headerLength = BigEndian32(smf, 4);
    if (headerLength < 6) return std::nullopt;
    const unsigned declaredTracks = BigEndian16(smf, 10);
    const std::uint16_t division = BigEndian16(smf, 12);
    MidiTempoMap map;
    if (division & 0x8000) {
        // The high byte is a negative frame rate: 0xE728 gives -(-25) = 25 frames of 0x28 = 40
        // ticks, or 1000 ticks a second.
        const int frames = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
        const int ticksPerFrame = division & 0xFF;
        if (frames <= 0 || ticksPerFrame == 0) return std::nullopt;
        map.smpteTicksPerSecond_ = (frames == 29 ? 29.97 : frames) * ticksPerFrame;
    } else {
        if (division == 0) return std::nullopt;
        map.division_ = division;
    }

    std::vector<TempoEvent> tempos;
    std::uint64_t pos = 8 + std::uint64_t{headerLength};
    while (pos + 8 <= smf.size() && static_cast<unsigned>(map.tracks_) < declaredTracks) {
        const std::uint64_t size = BigEndian32(smf, static_cast<std::size_t>(pos) + 4);
        const std::uint64_t available = std::min<std::uint64_t>(size, smf.size() - pos - 8);
        if (HasTag(smf, static_cast<std::size_t>(pos), "MTrk")) {
            const std::uint64_t end = ReadTrack(
                smf.subspan(static_cast<std::size_t>(pos + 8), static_cast<std::size_t>(available)), tempos);
            map.endTick_ = std::max(map.endTick_, end);
            ++map.tracks_;
        }
        // Steps by the declared size, not the clipped one, so a chunk that claims more than the
        // file holds ends the loop.
        pos += 8 + size;
    }

    // A file without a single track has nothing to play.
    if (map.tracks_ == 0) return std::nullopt;

    // Stable, so among changes on one tick the one read last stays last and wins below.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoEvent& a, const TempoEvent& b) { return a.tick < b.tick; });
    // Gives every tick an entry at or before it; without it std::prev in the lookups could step
    // off the front of the list. A change at tick 0 replaces its tempo.
    map.tempos_.push_back({0, kDefaultTempo, 0.0});
    for (const TempoEvent& t : tempos) {
        Tempo& last = map.tempos_.back();
        if (t.tick == last.tick) {
            last.microsPerQuarter = t.micros;
            continue;
        }
        // With 480 ticks a quarter, a change at tick 960 after the default tempo starts at 960 *
        // 500000 / 1000 / 480 = 1000 ms.
        const double start =
            last.startMs + static_cast<double>(t.tick - last.tick) * map.MsPerTick(last.microsPerQuarter);
        map.tempos_.push_back({t.tick, t.micros, start});
    }
    return map;
}

double MidiTempoMap::MsPerTick(std::uint32_t microsPerQuarter) const {
    // A time-code division fixes the length of a tick, so tempo changes still add entries but do
    // not alter the rate.
    if (smpteTicksPerSecond_ > 0) return 1000.0 / smpteTicksPerSecond_;
    return static_cast<double>(microsPerQuarter) / 1000.0 / division_;
}

double MidiTempoMap::TickToMs(std::uint64_t tick) const {
    auto it = std::upper_bound(tempos_.begin(), tempos_.end(), tick,
                               [](std::uint64_t t, const Tempo& tempo) { return t < tempo.tick; });
    const Tempo& t = *std::prev(it);
    return t.startMs + static_cast<double>(tick - t.tick) * MsPerTick(t.microsPerQuarter);
}

std::uint64_t MidiTempoMap::MsToTick(double ms) const {
    if (ms <= 0) return 0;
    // Start times rise along with the ticks, so the same list can be searched by time. The result
    // is not held to endTick_: a time past the end gives a tick past it.
    auto it = std::upper_bound(tempos_.begin(), tempos_.end(), ms,
                               [](double m, const Tempo& tempo) { return m < tempo.startMs; });
    const Tempo& t = *std::prev(it);
    const double perTick = MsPerTick(t.microsPerQuarter);
    return t.tick + static_cast<std::uint64_t>(std::llround((ms - t.startMs) / perTick));
}

std::int64_t MidiTempoMap::LengthMs() const { return std::llround(TickToMs(endTick_)); }

}  // namespace saffrel
