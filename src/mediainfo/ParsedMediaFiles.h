// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MediaDevice.h"

namespace saffrel {

// What the media devices learn of a file from the program's own parsers: its kind from its first
// bytes, its length from its headers or frames, and the Standard MIDI File with its tempo map.
class ParsedMediaFiles final : public MediaFileReader {
  public:
    DeviceError Examine(const QString& path, MediaKind& kind) const override;
    std::optional<std::int64_t> LengthMs(const QString& path) const override;
    DeviceError ReadMidi(const QString& path, MidiSequence& sequence) const override;
};

}  // namespace saffrel
