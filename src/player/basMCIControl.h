// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include "player/MciService.h"

namespace saffrel {

// How an open under the player's alias turned out. The plain "open" command answers only whether a
// file was there; the start needs to tell a file that no device takes from a device that is simply
// still open.
enum class MciOpenResult {
    Opened,       // the device holds the file now
    NoFile,       // no regular file at the path: nothing was sent
    AlreadyOpen,  // refused, but only because the alias still holds a device, which stays as it was
    Failed,       // no device takes the file
};

// The player's commands to the media service. One device at a time plays under the alias MCI; a
// second one, MCILENGTH, lives only inside MCIMediaLength. Results of the service are never turned
// into messages here: a failed query reads as empty text or 0.
class basMCIControl {
  public:
    explicit basMCIControl(MciService& service) : service_(service) {}

    // The file the next "open" loads; empty when nothing is selected.
    QString SelectedMediaPath;

    // "open", "play", "stop", "pause", "prev" (back to the start) or "close", in any letter case.
    // Returns 1 when "open" finds no regular file at SelectedMediaPath (nothing is sent then), 2 for a
    // word it does not know (nothing is sent), 0 otherwise whatever the service answered.
    int MCICommand(const QString& word);
    // The open of MCICommand("open"), telling why it failed.
    MciOpenResult MCIOpen();

    QString MCIMode();
    qint32 MCIPosition();
    void MCISeek(qint64 targetMs);
    // Length of the file at SelectedMediaPath through a device of its own; the player's device is
    // not touched. 0 when no device can measure the file.
    qint32 MCIMediaLength();

    // The length of the open file, for the position slider.
    qint32 MCILength();
    // The picture rectangle "left top width height"; empty for a device without a picture.
    QString MCISource();
    void MCIWindow(quint64 handle);
    void MCIPutDestination(qint64 width, qint64 height);
    // Shutdown: every device of the program, whatever its alias.
    void MCICloseAll();

    // What the callers compare the mode answer with: the answer's beginning.
    static bool IsPlaying(const QString& mode) { return mode.startsWith(QStringLiteral("playing")); }
    static bool IsPaused(const QString& mode) { return mode.startsWith(QStringLiteral("paused")); }
    static bool IsStopped(const QString& mode) { return mode.startsWith(QStringLiteral("stopped")); }

  private:
    int Send(const QString& command);
    QString Query(const QString& command, int capacity);
    QString OpenCommand(const QString& alias) const;

    MciService& service_;
};

// The number an answer begins with (after blanks: an optional sign, digits, an optional fraction),
// 0 when it begins with none.
double AnswerNumber(const QString& answer);
// A number rounded to the nearest 32-bit integer, halves to the even neighbour, held inside the
// 32-bit range.
qint32 RoundToInt32(double value);

}  // namespace saffrel
