// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "player/MovieLayout.h"
#include "ui/OuterSizeKeeper.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QSlider;
class QTimer;

namespace saffrel {

class Player;

// The video of a file with a picture, in a window of the main window's (modeless). It holds no
// playback state: it drives the player's device and mirrors the main panel's slider and time.
// Closing it while a file plays or is paused stops playback; it deletes itself once closed.
class frmMoviePlayer : public QWidget {
    Q_OBJECT
  public:
    // How often the slider and the time follow the main panel: about a display frame.
    static constexpr int kMirrorIntervalMs = 16;

    frmMoviePlayer(Player& player, QWidget* owner, bool topmost);
    ~frmMoviePlayer() override;

    // The opening steps: the device draws into picMovie, the window takes the video's own size,
    // the mirror starts. Call before showing the window.
    void Open();

    int TwipsPerPixelX() const;
    int TwipsPerPixelY() const;
    // The video's own size, measured when the window opened.
    TwipSize BaseSizeTwips() const { return base_; }
    // The window's outer size as the rules see it.
    TwipSize SizeTwips() const { return size_; }
    void SetSizeTwips(const TwipSize& size);
    // mnu1X, mnu2X, mnu4X.
    void SetScale(int scale);
    // Each tick of timUpdate.
    void MirrorTick();
    void ShowContextMenu(const QPoint& globalPos);

    QWidget* picMovie = nullptr;
    QFrame* fraPlayer = nullptr;
    QSlider* sldPosition = nullptr;
    QLabel* lblTime = nullptr;
    QTimer* timUpdate = nullptr;
    QMenu* mnuMoviePlayerRClkMenu = nullptr;
    QAction* mnuPlay = nullptr;
    QAction* mnuStop = nullptr;
    QMenu* mnuScreen = nullptr;
    QAction* mnu1X = nullptr;
    QAction* mnu2X = nullptr;
    QAction* mnu4X = nullptr;

  signals:
    // The closing steps ran; the window goes away next.
    void Closed();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    void BuildMenu();
    // The outer size the rules ask for, in pixels.
    QSize OuterSizePixels() const;
    void ApplySize();
    // Moves the window so it stays on its screen as far as its size allows.
    void KeepOnScreen();
    // A window manager frames the window after it was shown; the client then gets what the frame
    // leaves of the outer size. True when that changed the client size.
    bool KeepOuterSizeThroughFraming();
    // A size from outside (the user's drag, the window manager): the rules start from it.
    void FollowOutsideSize();
    // The window is never lower than the slider bar needs; true when the height had to change.
    bool SnapToMinimumHeight();
    void LayOut();
    TwipSize AvailableTwips() const;

    Player& player_;
    TwipSize base_;
    // Kept in twips so the rules' figures survive the rounding to pixels.
    TwipSize size_;
    OuterSizeKeeper outerSize_;
    bool applyingSize_ = false;
    bool closed_ = false;
};

}  // namespace saffrel
