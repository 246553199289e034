// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediainfo/ParsedMediaFiles.h"

#include "mediainfo/MediaLength.h"
#include "mediainfo/MidiTempoMap.h"
#include "mediainfo/ReaderFile.h"

namespace saffrel {
namespace {

// Answers questions about a media file by path, turning what the parsers find into a device error,
// a kind, a length or a MIDI sequence. The methods keep nothing between calls, so they can be
// called in any order. Results go to the caller's out parameters only once the checks before them
// have passed.
MediaKind KindOf(MediaFormat format) {
    switch (format) {
        case MediaFormat::Midi:
            return MediaKind::Midi;
        case MediaFormat::Wave:
        case MediaFormat::RiffMp3:
        case MediaFormat::Mp3:
            return MediaKind::Sound;
        case MediaFormat::Avi:
            return MediaKind::Video;
        case MediaFormat::Unknown:
            break;
    }
    return MediaKind::Unknown;
}

}  // namespace

// An unrecognised format still returns None, with kind set to Unknown; on an error kind keeps its
// old value.
DeviceError ParsedMediaFiles::Examine(const QString& path, MediaKind& kind) const {
    ReaderFile file(path);
    if (!file.IsOpen()) return DeviceError::FileNotFound;
    if (file.Size() == 0) return DeviceError::InvalidFile;
    kind = KindOf(SniffMediaFormat(file));
    return DeviceError::None;
}

std::optional<std::int64_t> ParsedMediaFiles::LengthMs(const QString& path) const {
    return MeasureMediaFile(path).ms;
}

DeviceError ParsedMediaFiles::ReadMidi(const QString& path, MidiSequence& sequence) const {
    std::vector<std::byte> bytes;
    {
        ReaderFile file(path);
        if (!file.IsOpen()) return DeviceError::FileNotFound;
        // Checked before Read, which allocates a buffer for the whole size.
        if (file.Size() > kMidiByteLimit) return DeviceError::InvalidFile;
        bytes = file.Read(0, static_cast<std::size_t>(file.Size()));
    }
    const std::span<const std::byte> smf = MidiTempoMap::FindSmf(bytes);
    std::optional<MidiTempoMap> map = MidiTempoMap::Parse(smf);
    if (!map || map->TrackCount() == 0) return DeviceError::InvalidFile;
    // The span owns no bytes and the local buffer dies on return, so the sequence takes a copy.
    sequence.smf.assign(smf.begin(), smf.end());
    // Must precede the next statement, which moves the map into the closure.
    sequence.lengthMs = map->LengthMs();
    sequence.msToTick = [map = std::move(*map)](double ms) { return map.MsToTick(ms); };
    return DeviceError::None;
}

}  // namespace saffrel
