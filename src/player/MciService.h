// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saffrel {

// The media service that playback is driven through: command strings in, answers out, as the
// system's media control interface takes them ("open \"PATH\" alias A", "play A", "status A mode",
// …). The program's own interpreter over GStreamer stands behind it; tests put a scripted one in its
// place, so the player's procedures never know which back end plays.
class MciService {
  public:
    virtual ~MciService() = default;

    // Runs one command. When answer is given it receives the reply, cut to answerCapacity - 1
    // characters as a fixed buffer of that size would hold it, and empty when the command failed.
    // Returns 0 on success, otherwise an error number of the service's own.
    virtual int SendString(const QString& command, QString* answer = nullptr, int answerCapacity = 0) = 0;
};

}  // namespace saffrel
