// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "player/MciError.h"

namespace saffrel {

// What a device is opened for. A measuring device only answers its length: it opens no sound or
// picture output, loads no synthesizer and decodes nothing until it is asked to play after all.
enum class DeviceUse { Playback, Measure };

// What the device met since it was last asked.
enum class DeviceEvent { None, EndOfStream, Error };

// One open media file. The command interpreter keeps the mode ("playing", "paused", "stopped")
// itself; a device only does what it is told and reports the end of the stream and failures.
class MediaDevice {
  public:
    virtual ~MediaDevice() = default;

    // Starts or resumes from the current position and returns at once. At the end of the stream it
    // plays nothing and reports the end again.
    virtual MciError Play() = 0;
    // Halts, keeping the position.
    virtual MciError Pause() = 0;
    // Halts at target milliseconds (at most the length).
    virtual MciError Seek(qint64 targetMs) = 0;
    // Milliseconds from the start; 0 before anything played.
    virtual qint64 PositionMs() = 0;
    // Milliseconds of the whole file; empty when it cannot be known.
    virtual std::optional<qint64> LengthMs() = 0;
    // The picture's size in pixels as it is shown; empty for a file without a picture.
    virtual std::optional<QSize> PictureSize() = 0;
    // Draw the picture into this native window; 0 puts it back into the hidden parking window.
    virtual MciError SetWindow(quintptr handle) = 0;
    // Draw the picture into this part of the window; empty fills the whole window.
    virtual MciError SetDestination(std::optional<QRect> rect) = 0;
    // The end of the stream or a failure since the last call, once each.
    virtual DeviceEvent TakeEvent() = 0;
};

// Opens devices; the interpreter owns what it gets.
class MediaDeviceFactory {
  public:
    virtual ~MediaDeviceFactory() = default;
    // The device for path, or null with the reason in error.
    virtual std::unique_ptr<MediaDevice> Open(const QString& path, DeviceUse use, MciError& error) = 0;
};

}  // namespace saffrel
