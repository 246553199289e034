// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saffrel {

// The player's pictures, by their resource numbers.
enum class PlayerPicture {
    Play = 101,    // a play triangle
    Pause = 102,   // pause bars
    Stop = 103,    // a stop square
    Repeat = 104,  // a repeat arrow
};

// What the player procedures change on the main window's player panel and around it. The main
// window implements it over its controls; tests use a recording fake, so every procedure runs
// without a display.
class PlayerView {
  public:
    virtual ~PlayerView() = default;

    virtual void SetPlayPicture(PlayerPicture picture) = 0;

    // The position slider, in milliseconds.
    virtual int SliderMaximum() const = 0;
    virtual void SetSliderMaximum(int maximum) = 0;
    virtual int SliderValue() const = 0;
    virtual void SetSliderValue(int value) = 0;

    virtual QString TimeText() const = 0;
    virtual void SetTimeText(const QString& text) = 0;

    // Panel 2 of the status bar.
    virtual QString StatusText() const = 0;
    virtual void SetStatusText(const QString& text) = 0;

    // Whether the repeat box is checked (a greyed box is not).
    virtual bool RepeatChecked() const = 0;

    // The polling timer; 0 switches it off.
    virtual void SetTimerInterval(int milliseconds) = 0;

    // Opens the movie window, owned by the main window and modeless; a window that is already open
    // stays as it is. False when the window could not be opened.
    virtual bool OpenMovieWindow() = 0;
    // Closes the movie window when it is open; its closing steps (Player::MovieWindowClosing) run
    // before this returns.
    virtual void CloseMovieWindow() = 0;

    // The desktop's own program for a file that the player does not play.
    virtual void OpenWithAssociatedProgram(const QString& path) = 0;
};

}  // namespace saffrel
