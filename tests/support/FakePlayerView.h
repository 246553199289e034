// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "player/PlayerView.h"

namespace saffrel::test {

// Records what the player procedures do to the panel. The movie window is a flag; closing an open
// one runs onMovieClosing first, as the real window runs its closing steps.
class FakePlayerView : public PlayerView {
  public:
    void SetPlayPicture(PlayerPicture p) override { picture = p; }
    int SliderMaximum() const override { return sliderMaximum; }
    void SetSliderMaximum(int m) override { sliderMaximum = m; }
    int SliderValue() const override { return sliderValue; }
    void SetSliderValue(int v) override { sliderValue = v; }
    QString TimeText() const override { return timeText; }
    void SetTimeText(const QString& t) override { timeText = t; }
    QString StatusText() const override { return status; }
    void SetStatusText(const QString& t) override {
        status = t;
        statusHistory.push_back(t);
    }
    bool RepeatChecked() const override { return repeat; }
    void SetTimerInterval(int ms) override { timerInterval = ms; }
    bool OpenMovieWindow() override {
        ++movieOpenCalls;
        if (!movieOpens) return false;
        movieOpen = true;
        return true;
    }
    void CloseMovieWindow() override {
        if (!movieOpen) return;
        if (onMovieClosing) onMovieClosing();
        movieOpen = false;
    }
    void OpenWithAssociatedProgram(const QString& path) override { openedWithProgram.push_back(path); }

    PlayerPicture picture = PlayerPicture::Play;
    int sliderMaximum = 0;
    int sliderValue = 0;
    QString timeText = QStringLiteral("00:00 / 00:00");
    QString status = QStringLiteral("プレイヤー待機中...");
    std::vector<QString> statusHistory;
    bool repeat = false;
    int timerInterval = 0;
    bool movieOpen = false;
    bool movieOpens = true;  // false: the window cannot be opened
    int movieOpenCalls = 0;
    std::function<void()> onMovieClosing;
    std::vector<QString> openedWithProgram;
};

}  // namespace saffrel::test
