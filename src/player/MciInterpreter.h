// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "mediainfo/ParsedMediaFiles.h"
#include "platform/MediaDevice.h"
#include "player/MciCommand.h"
#include "player/MciService.h"

namespace saffrel {

// The media service: runs command strings against devices opened through a factory, one device
// per alias. The mode of each device is the interpreter's own record of what it was told, not a
// guess from the media framework: "stopped" after open, stop and seek, "paused" after pause,
// "playing" after play until the device reports the end of the stream or a failure. Devices learn
// a file's kind, length and MIDI sequence from the program's own parsers before the media framework.
class MciInterpreter : public MciService {
  public:
    // Devices opened under one of measuringAliases (compared without regard to case) are opened
    // for measuring: the player's length query opens its file under such an alias, and must stay
    // cheap.
    explicit MciInterpreter(std::unique_ptr<MediaDeviceFactory> factory,
                            QStringList measuringAliases = {QStringLiteral("MCILENGTH")});
    ~MciInterpreter() override;
    MciInterpreter(const MciInterpreter&) = delete;
    MciInterpreter& operator=(const MciInterpreter&) = delete;

    int SendString(const QString& command, QString* answer = nullptr, int answerCapacity = 0) override;

    // Aliases of the devices that are open, for tests and diagnostics.
    QStringList OpenAliases() const;

  private:
    enum class Mode { Stopped, Paused, Playing };
    struct Device {
        std::unique_ptr<MediaDevice> media;
        Mode mode = Mode::Stopped;
    };

    MciError Run(const MciCommand& command, QString& answer);
    MciError Open(const MciCommand& command);
    Device* Find(const QString& alias);
    // Takes what the device met since the last command: the end of a stream or a failure stops it.
    static void Refresh(Device& device);

    std::unique_ptr<MediaDeviceFactory> factory_;
    // Before the devices, which ask it while they live.
    ParsedMediaFiles parsers_;
    QStringList measuringAliases_;
    // Keyed by the case-folded alias.
    std::map<QString, Device> devices_;
};

}  // namespace saffrel
