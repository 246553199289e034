// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/FileItem.h"
#include "core/MainView.h"
#include "core/Outcome.h"
#include "player/PlayerView.h"
#include "player/basMCIControl.h"

namespace saffrel {

class FileItemList;
class Interaction;
struct Settings;

inline const QString kPlayerIdleStatus = QStringLiteral("プレイヤー待機中...");
inline const QString kSelectedStatus = QStringLiteral("選択： ");
inline const QString kLoadingStatus = QStringLiteral("読み込み中... ");
inline const QString kPlayingStatus = QStringLiteral("再生中： ");
inline const QString kPausedStatus = QStringLiteral("一時停止： ");
inline const QString kStoppedStatus = QStringLiteral("停止： ");
// The polling interval while a file plays.
inline constexpr int kPlayerPollMs = 50;

// The player panel of the main window and its state: it plays the list's items through the media
// layer, polls the device while a file plays, repeats a file or moves on to the next playable item
// when one ends, and drives the movie window. The application owns one; the list and the settings
// are the session's, the view is the main window.
class Player : public PlayerPort {
  public:
    Player(MciService& service, const FileItemList& list, const Settings& settings, Interaction& ui,
           Reporter& reporter);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Must be set before any procedure runs; the view normally lives as long as the player.
    void SetView(PlayerView* view) { view_ = view; }

    basMCIControl& Mci() { return mci_; }

    const QString& SelectedMediaPath() const { return mci_.SelectedMediaPath; }
    void SetSelectedMediaPath(const QString& path) { mci_.SelectedMediaPath = path; }
    // The file the device was given by the last start; empty when nothing is loaded.
    const QString& PlayingPath() const { return playingPath_; }
    bool SliderHeld() const { return sliderHeld_; }
    int TimerInterval() const { return timerInterval_; }

    // cmdPlay: plays, pauses or resumes the selected item; other kinds open in their own program.
    void PlayButton();
    // mnuPlay of the list: the player starts afresh with the selected item.
    void ListPlay();
    // A double click on a list row: plays an item the player plays, opens any other file with its
    // program.
    void ListDoubleClick();
    // cmdStop.
    void StopButton();
    // Each tick of timMCIChecker.
    void PlayerTick();

    // The main position slider: press (mouse or key), release.
    void SliderPressed() { sliderHeld_ = true; }
    void SliderReleased();

    // The list was cleared, replaced or reloaded.
    void ResetPlayer() override;
    // A listed file is about to be deleted, removed, moved or renamed: the device lets go of it.
    void ReleasePlayerFile(const QString& path) override;
    // An item was clicked or renamed.
    void SelectMedia(const QString& path) override;
    // The size line's play time of the selected file, as LoadTime asks.
    QString PlayTimeSuffix(const QString& kind) override;
    // The selection changed: panel 2 names it unless the player is busy with a file.
    void ShowSelection();
    // The main window closes: every device is closed.
    void Shutdown();

    // The movie window's side of the panel.
    int MainSliderValue() const;
    int MainSliderMaximum() const;
    QString MainTimeText() const;
    QString MoviePlayCaption();
    void MovieTogglePlay();
    void MovieSliderReleased(int value);
    // The movie window is closing (close box, its stop command, or the panel closing it).
    void MovieWindowClosing();

  private:
    PlayerView& View() const;
    bool TogglePlayback();
    bool StartPlayback();
    void StartFailure();
    void TickFailure();
    // A start of continuous play, with the failure handling of the play button.
    void StartNext();
    // The next item for continuous play, after the one that just ended; 0 when none plays.
    ItemIndex FindNextItem();
    // Whether the device holds the file being played: playing, paused, or a paused file whose
    // position was moved (the device reads stopped then, but is still open).
    bool HoldsPlayback();
    // The panel's stop: the device closed and the panel back to its stopped look, naming the file.
    void StopSteps(const QString& playedPath);
    void SetTimer(int milliseconds);
    // A slider let go at value: the device seeks there and a playing file plays on. True when no
    // file was playing or paused, so only the panel shows the new place.
    bool SeekOnRelease(int value);
    void SetStatus(const QString& prefix, const QString& path);

    basMCIControl mci_;
    const FileItemList& list_;
    const Settings& settings_;
    Interaction& ui_;
    Reporter& reporter_;
    PlayerView* view_ = nullptr;
    QString playingPath_;
    bool sliderHeld_ = false;
    int timerInterval_ = 0;
};

}  // namespace saffrel
