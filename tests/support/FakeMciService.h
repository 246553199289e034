// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <deque>
#include <map>
#include <vector>

#include "player/MciService.h"

namespace saffrel::test {

// A media service that records every command and answers like a small device: files listed in
// `media` open and play, any other path fails to open; modes follow the commands (open, stop and
// seek leave a device stopped, play plays, pause pauses), and an open under an alias that is still
// open fails. Scripted answers and a scripted throw take precedence over the device.
class FakeMciService : public MciService {
  public:
    struct Media {
        qint32 length = 0;
        QString source;  // the "where … source" answer; empty for a file without a picture
    };
    struct Device {
        QString path;
        QString mode;
        qint64 position = 0;
    };

    int SendString(const QString& command, QString* answer = nullptr, int answerCapacity = 0) override;

    // The device under an alias (any case) reaches the end of its file.
    void EndOfFile(const QString& alias = QStringLiteral("MCI"));
    void SetPosition(qint64 position, const QString& alias = QStringLiteral("MCI"));
    const Device* Find(const QString& alias) const;
    bool IsOpen(const QString& alias = QStringLiteral("MCI")) const { return Find(alias) != nullptr; }

    // The commands sent since the log was last cleared.
    std::vector<QString> TakeCommands();

    std::vector<QString> commands;
    std::vector<int> capacities;  // the answer capacity of each command, 0 when none was asked
    std::map<QString, Media> media;
    // By command text in lower case: answers given (and removed) before the device is asked.
    std::map<QString, std::deque<QString>> scripted;
    // A command (lower case) that throws the next time it is sent.
    QString throwOn;

  private:
    int Run(const QString& command, QString& reply);

    std::map<QString, Device> devices_;  // by alias in lower case
};

}  // namespace saffrel::test
