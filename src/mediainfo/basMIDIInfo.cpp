// SPDX-License-Identifier: GPL-3.0-or-later
// A Standard MIDI File starts with the chunk "MThd" (4-byte length, then format, track count and
// division as big-endian 16-bit numbers); each track is a chunk "MTrk" with a 4-byte length. Meta
// events are FF, a type byte (01 text, 02 copyright, 03 sequence or track name), a length and the text.
//
// The events are not parsed: "MThd" is looked for anywhere (so RIFF-wrapped files work), the first
// track is everything from the first "MTrk" up to the second, and the meta events are raw byte pairs
// found in it. The length of a meta event is the single byte after its type.

#include "mediainfo/basMIDIInfo.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "mediainfo/ByteOrder.h"
#include "mediainfo/ReaderFile.h"
#include "platform/CodePage.h"

namespace saffrel {
namespace {

std::optional<std::size_t> Find(std::span<const std::byte> bytes, std::size_t from, const char* pattern,
                                std::size_t length) {
    if (from >= bytes.size() || bytes.size() - from < length) return std::nullopt;
    const void* hit = ::memmem(bytes.data() + from, bytes.size() - from, pattern, length);
    if (!hit) return std::nullopt;
    return static_cast<std::size_t>(static_cast<const std::byte*>(hit) - bytes.data());
}

// The text of the meta event whose FF byte is at eventAt; a length byte or text cut off by the end of
// the data gives what is there.
QString MetaText(std::span<const std::byte> bytes, std::size_t eventAt, TextEncoding encoding) {
    const std::size_t lengthAt = eventAt + 2;
    if (lengthAt >= bytes.size()) return {};
    const std::size_t length = std::to_integer<std::size_t>(bytes[lengthAt]);
    const std::size_t textAt = lengthAt + 1;
    const std::size_t available = bytes.size() - textAt;
    return DecodeText(bytes.subspan(textAt, std::min(length, available)), encoding);
}

// The first meta event of one type inside the first track. A pair cannot straddle the second "MTrk",
// whose first byte is no event type, so searching only the track's own bytes finds the same event.
std::optional<std::size_t> FirstTrackEvent(std::span<const std::byte> bytes, std::size_t track1,
                                           std::optional<std::size_t> track2, char type) {
    const char pattern[2] = {'\xFF', type};
    return Find(bytes.first(track2.value_or(bytes.size())), track1, pattern, 2);
}

}  // namespace

MIDIInfo ParseMIDIInfo(std::span<const std::byte> bytes, TextEncoding encoding) {
    const auto header = Find(bytes, 0, "MThd", 4);
    if (!header || bytes.size() - *header < 14) return {};
    const int format = BigEndian16(bytes, *header + 8);
    const int tracks = BigEndian16(bytes, *header + 10);
    const int division = BigEndian16(bytes, *header + 12);
    // Bit 15 set marks SMPTE timing in the division; none of the three fits the signed fields then.
    if (format > 32767 || tracks > 32767 || division > 32767) return {};

    const auto track1 = Find(bytes, 0, "MTrk", 4);
    if (!track1) return {};
    const auto track2 = Find(bytes, *track1 + 4, "MTrk", 4);

    MIDIInfo info;
    info.Format = static_cast<std::int16_t>(format);
    info.Tracks = static_cast<std::int16_t>(tracks);
    info.Division = static_cast<std::int16_t>(division);

    const auto text = FirstTrackEvent(bytes, *track1, track2, '\x01');
    const auto name = FirstTrackEvent(bytes, *track1, track2, '\x03');
    std::optional<std::size_t> title = text;
    if (name && (!title || *name < *title)) title = name;
    if (title) info.Title = MetaText(bytes, *title, encoding);

    const auto copyright = FirstTrackEvent(bytes, *track1, track2, '\x02');
    if (copyright) info.Copyright = MetaText(bytes, *copyright, encoding);
    return info;
}

MIDIInfo ReadMIDIInfo(const QString& path, TextEncoding encoding) {
    ReaderFile file(path);
    return ReadMIDIInfo(file, encoding);
}

MIDIInfo ReadMIDIInfo(ReaderFile& file, TextEncoding encoding) {
    if (!file.IsOpen()) return {};
    int error = 0;
    const std::vector<std::byte> bytes = file.ReadHead(kReaderByteLimit, &error);
    if (error != 0) return {};
    return ParseMIDIInfo(bytes, encoding);
}

}  // namespace saffrel
