// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediainfo/MediaLength.h"

#include "mediainfo/ByteOrder.h"
#include "mediainfo/MidiTempoMap.h"
#include "mediainfo/Mp3Length.h"
#include "mediainfo/RiffLength.h"

namespace saffrel {

// Classifies media by its first twelve bytes and, in MeasureMedia, hands the source on to the
// length parser for that kind. Both functions test the MIDI and RIFF marks before MP3, but they
// differ on MP3 itself: the sniffer needs a tag or a valid header at byte 0, while measuring
// accepts whatever Mp3FileLengthMs finds a length for. The same file can thus be Unknown to one
// and Mp3 to the other.
MediaFormat SniffMediaFormat(ReaderFile& source) {
    const std::vector<std::byte> head = source.Read(0, 12);
    const std::optional<std::string_view> form = RiffFormType(head);
    if (HasTag(head, 0, "MThd") || form == "RMID") return MediaFormat::Midi;
    if (form == "WAVE") return MediaFormat::Wave;
    if (form == "AVI ") return MediaFormat::Avi;
    if (form == "RMP3") return MediaFormat::RiffMp3;
    const bool id3 = head.size() >= 3 && head[0] == std::byte{'I'} && head[1] == std::byte{'D'} &&
                     head[2] == std::byte{'3'};
    // The size test must come first, since BigEndian32 reads four bytes without checking.
    if (id3 || (head.size() >= 4 && DecodeMp3Header(BigEndian32(head)))) return MediaFormat::Mp3;
    return MediaFormat::Unknown;
}

MediaLength MeasureMedia(ReaderFile& source) {
    const std::vector<std::byte> head = source.Read(0, 12);
    const std::optional<std::string_view> form = RiffFormType(head);
    if (HasTag(head, 0, "MThd") || form == "RMID") {
        if (source.Size() > kMidiByteLimit) return {MediaFormat::Midi, std::nullopt};
        const std::vector<std::byte> bytes = source.Read(0, static_cast<std::size_t>(source.Size()));
        // When an RMID file holds no MIDI data, FindSmf gives an empty span and Parse rejects it;
        // the result is then still Midi, but without a length.
        const std::optional<MidiTempoMap> map = MidiTempoMap::Parse(MidiTempoMap::FindSmf(bytes));
        return {MediaFormat::Midi, map ? std::optional<std::int64_t>(map->LengthMs()) : std::nullopt};
    }
    if (form == "WAVE") return {MediaFormat::Wave, WaveLengthMs(source)};
    if (form == "AVI ") return {MediaFormat::Avi, AviLengthMs(source)};
    if (form == "RMP3") return {MediaFormat::RiffMp3, Rmp3LengthMs(source)};
    // Another form of RIFF (a video CD's, say) can hold audio frames among its other data.
    if (HasTag(head, 0, "RIFF")) return {};
    // MPEG program and video streams carry audio frames in packets between other data; their
    // length is the media framework's to find.
    if (head.size() >= 4 && head[0] == std::byte{0} && head[1] == std::byte{0} && head[2] == std::byte{1} &&
        (head[3] == std::byte{0xBA} || head[3] == std::byte{0xB3}))
        return {};
    // Tried last because the parser searches well past the start for a frame and could find one
    // inside another container's data.
    if (const std::optional<std::int64_t> ms = Mp3FileLengthMs(source)) return {MediaFormat::Mp3, ms};
    return {};
}

MediaLength MeasureMediaFile(const QString& path) {
    ReaderFile file(path);
    if (!file.IsOpen()) return {};
    return MeasureMedia(file);
}

}  // namespace saffrel
