// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace saffrel {

// What a device is opened for. A measuring device only answers its length: it opens no sound or
// picture output, loads no synthesizer and decodes nothing until it is asked to play after all.
enum class DeviceUse { Playback, Measure };

// What the device met since it was last asked.
enum class DeviceEvent { None, EndOfStream, Error };

// Why a device could not do what it was told.
enum class DeviceError {
    None,
    FileNotFound,    // no regular file at the path
    InvalidFile,     // the file is not media that can be played
    DeviceNotReady,  // the media framework or the synthesizer is not available
    DeviceLocked,    // the one synthesizer already plays for another device
    DeviceFailed,    // the device broke down while it played or sought
};

// What a file holds as far as a device must know before the media framework sees it.
enum class MediaKind {
    Unknown,  // for the framework to find out; it may hold a picture
    Sound,    // sound alone (WAVE, MP3)
    Video,    // a container that may hold a picture (AVI)
    Midi,     // a Standard MIDI File, plain or RIFF-wrapped: played through the synthesizer
};

// What the synthesizer plays of a MIDI file.
struct MidiSequence {
    // The Standard MIDI File itself ("MThd" first).
    std::vector<std::byte> smf;
    // Where the last track ends.
    std::int64_t lengthMs = 0;
    // The tick that plays at a time, following the file's tempo changes.
    std::function<std::uint64_t(double ms)> msToTick;
};

// The program's own reading of media files, which a device asks before the media framework: the
// kind of a file, its length by parsing alone, and the sequence of a MIDI file.
class MediaFileReader {
  public:
    virtual ~MediaFileReader() = default;
    // The kind of the file at path; FileNotFound when nothing regular is there (never waiting on
    // a FIFO), InvalidFile when it is empty.
    virtual DeviceError Examine(const QString& path, MediaKind& kind) const = 0;
    // Milliseconds by parsing alone; empty when the file's headers do not tell.
    virtual std::optional<std::int64_t> LengthMs(const QString& path) const = 0;
    // The sequence of a MIDI file; FileNotFound or InvalidFile when there is none to play.
    virtual DeviceError ReadMidi(const QString& path, MidiSequence& sequence) const = 0;
};

// One open media file. The command interpreter keeps the mode ("playing", "paused", "stopped")
// itself; a device only does what it is told and reports the end of the stream and failures.
class MediaDevice {
  public:
    virtual ~MediaDevice() = default;

    // Starts or resumes from the current position and returns at once. At the end of the stream it
    // plays nothing and reports the end again.
    virtual DeviceError Play() = 0;
    // Halts, keeping the position.
    virtual DeviceError Pause() = 0;
    // Halts at target milliseconds (at most the length).
    virtual DeviceError Seek(qint64 targetMs) = 0;
    // Milliseconds from the start; 0 before anything played.
    virtual qint64 PositionMs() = 0;
    // Milliseconds of the whole file; empty when it cannot be known.
    virtual std::optional<qint64> LengthMs() = 0;
    // The picture's size in pixels as it is shown; empty for a file without a picture.
    virtual std::optional<QSize> PictureSize() = 0;
    // Draw the picture into this native window; 0 puts it back into the hidden parking window.
    virtual DeviceError SetWindow(quintptr handle) = 0;
    // Draw the picture into this part of the window; empty fills the whole window.
    virtual DeviceError SetDestination(std::optional<QRect> rect) = 0;
    // The end of the stream or a failure since the last call, once each.
    virtual DeviceEvent TakeEvent() = 0;
};

// Opens devices; the interpreter owns what it gets.
class MediaDeviceFactory {
  public:
    virtual ~MediaDeviceFactory() = default;
    // The device for path, or null with the reason in error. The device asks reader what the
    // program's parsers know of the file; reader outlives it.
    virtual std::unique_ptr<MediaDevice> Open(const QString& path, DeviceUse use,
                                              const MediaFileReader& reader, DeviceError& error) = 0;
};

}  // namespace saffrel
