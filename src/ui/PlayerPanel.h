// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "player/PlayerView.h"
#include "ui/frmMoviePlayer.h"

class QCheckBox;
class QIcon;
class QLabel;
class QPushButton;
class QSlider;
class QStyle;
class QTimer;
class QWidget;

namespace saffrel {

class Player;

// The main window's player controls, as the panel's procedures see them.
struct PlayerPanelControls {
    QWidget* owner = nullptr;  // the main window: owner of the movie window and of messages
    QPushButton* cmdPlay = nullptr;
    QPushButton* cmdStop = nullptr;
    QCheckBox* chkRepeat = nullptr;
    QSlider* sldPosition = nullptr;
    QLabel* lblTime = nullptr;
    // Status bar panel 2.
    std::function<QString()> statusText;
    std::function<void(const QString&)> setStatusText;
    // The check mark of the stay-on-top command, which the movie window shares.
    std::function<bool()> topmost;
    // Opens a file with the desktop's program for it; the desktop's own opener when not given.
    std::function<void(const QString&)> openWithProgram;
};

// Binds the player's procedures to the main window's controls: clicks, slider and the polling
// timer go to the player, the player's changes come back to the controls, and the movie window is
// opened and closed here. Becomes the player's view for its lifetime.
class PlayerPanel : public QObject, public PlayerView {
    Q_OBJECT
  public:
    PlayerPanel(Player& player, PlayerPanelControls controls, QObject* parent = nullptr);
    ~PlayerPanel() override;

    // timMCIChecker.
    QTimer* timMCIChecker = nullptr;
    // The open movie window, or null.
    frmMoviePlayer* MovieWindow() const { return movie_; }

    // PlayerView
    void SetPlayPicture(PlayerPicture picture) override;
    int SliderMaximum() const override;
    void SetSliderMaximum(int maximum) override;
    int SliderValue() const override;
    void SetSliderValue(int value) override;
    QString TimeText() const override;
    void SetTimeText(const QString& text) override;
    QString StatusText() const override;
    void SetStatusText(const QString& text) override;
    bool RepeatChecked() const override;
    void SetTimerInterval(int milliseconds) override;
    bool OpenMovieWindow() override;
    void CloseMovieWindow() override;
    void OpenWithAssociatedProgram(const QString& path) override;

  private:
    Player& player_;
    PlayerPanelControls c_;
    QPointer<frmMoviePlayer> movie_;
};

// The icon that stands for one of the player's pictures.
QIcon PlayerPictureIcon(PlayerPicture picture, const QStyle* style);

}  // namespace saffrel
