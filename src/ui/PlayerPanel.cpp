// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PlayerPanel.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include "player/Player.h"
#include "ui/SliderWatch.h"
#include "ui/frmMoviePlayer.h"

namespace saffrel {

QIcon PlayerPictureIcon(PlayerPicture picture, const QStyle* style) {
    switch (picture) {
        case PlayerPicture::Play:
            return style->standardIcon(QStyle::SP_MediaPlay);
        case PlayerPicture::Pause:
            return style->standardIcon(QStyle::SP_MediaPause);
        case PlayerPicture::Stop:
            return style->standardIcon(QStyle::SP_MediaStop);
        case PlayerPicture::Repeat:
            return style->standardIcon(QStyle::SP_BrowserReload);
    }
    // Reached only by a value outside the four cases; the caller then gets an empty icon.
    return {};
}

PlayerPanel::PlayerPanel(Player& player, PlayerPanelControls controls, QObject* parent)
    : QObject(parent), player_(player), c_(std::move(controls)) {
    // The timer is only created here. It does not tick until SetTimerInterval is called with a
    // positive interval.
    timMCIChecker = new QTimer(this);
    timMCIChecker->setObjectName(QStringLiteral("timMCIChecker"));
    connect(timMCIChecker, &QTimer::timeout, this, [this] { player_.PlayerTick(); });
    connect(c_.cmdPlay, &QPushButton::clicked, this, [this] { player_.PlayButton(); });
    connect(c_.cmdStop, &QPushButton::clicked, this, [this] { player_.StopButton(); });
    new SliderWatch(
        c_.sldPosition, [this] { player_.SliderPressed(); }, [this] { player_.SliderReleased(); });
    // Registered last, because from here on the player can call back into the panel, and
    // SetTimerInterval needs the timer to exist.
    player_.SetView(this);
}

PlayerPanel::~PlayerPanel() {
    // Takes the panel back out of the player so that it keeps no pointer to a destroyed view. The
    // player therefore has to outlive the panel.
    player_.SetView(nullptr);
    // The movie window belongs to the main window and goes with it, without its closing steps.
}

void PlayerPanel::SetPlayPicture(PlayerPicture picture) {
    c_.cmdPlay->setIcon(PlayerPictureIcon(picture, c_.cmdPlay->style()));
    // The picture-only button says what a press does now, to the pointer and to a screen reader.
    const QString name =
        picture == PlayerPicture::Pause ? QStringLiteral("一時停止") : QStringLiteral("再生");
    c_.cmdPlay->setToolTip(name);
    c_.cmdPlay->setAccessibleName(name);
    c_.cmdPlay->setProperty("picture", static_cast<int>(picture));
}

int PlayerPanel::SliderMaximum() const { return c_.sldPosition->maximum(); }

// A negative maximum, such as a length that could not be found, becomes 0.
void PlayerPanel::SetSliderMaximum(int maximum) { c_.sldPosition->setMaximum(std::max(0, maximum)); }

int PlayerPanel::SliderValue() const { return c_.sldPosition->value(); }

void PlayerPanel::SetSliderValue(int value) { c_.sldPosition->setValue(value); }

QString PlayerPanel::TimeText() const { return c_.lblTime->text(); }

void PlayerPanel::SetTimeText(const QString& text) { c_.lblTime->setText(text); }

// The status callbacks are optional: without a getter the text reads as empty, and without a
// setter new text is dropped.
QString PlayerPanel::StatusText() const { return c_.statusText ? c_.statusText() : QString(); }

void PlayerPanel::SetStatusText(const QString& text) {
    if (c_.setStatusText) c_.setStatusText(text);
}

// The greyed third state does not count as repeating.
bool PlayerPanel::RepeatChecked() const { return c_.chkRepeat->checkState() == Qt::Checked; }

void PlayerPanel::SetTimerInterval(int milliseconds) {
    // Zero has to stop the timer explicitly, since a QTimer started with 0 fires on every pass of
    // the event loop. Starting a running timer restarts it with the new interval.
    if (milliseconds <= 0)
        timMCIChecker->stop();
    else
        timMCIChecker->start(milliseconds);
}

bool PlayerPanel::OpenMovieWindow() {
    // At most one movie window is tracked, and an existing one is shown again without another
    // Open(). The topmost callback is asked only when a new window is made, and a missing callback
    // means false.
    if (movie_) {
        movie_->show();
        return true;
    }
    auto* window = new frmMoviePlayer(player_, c_.owner, c_.topmost && c_.topmost());
    connect(window, &frmMoviePlayer::Closed, this, [this, window] {
        // The comparison keeps a late Closed from an earlier window from clearing the pointer to
        // its successor.
        if (movie_ == window) movie_.clear();
    });
    // Stored before Open(), so a close requested while the window is opening already finds it.
    movie_ = window;
    window->Open();
    window->show();
    return true;
}

void PlayerPanel::CloseMovieWindow() {
    if (!movie_) return;
    frmMoviePlayer* window = movie_;
    // Forgotten before close(), so a second call made during closing returns at once and the
    // Closed handler finds nothing left to clear.
    movie_.clear();
    window->close();
}

void PlayerPanel::OpenWithAssociatedProgram(const QString& path) {
    // The owner's own opener takes precedence over the desktop's. For the latter, fromLocalFile
    // keeps characters such as # as part of the path, where parsing it as a URL would cut it
    // there.
    if (c_.openWithProgram)
        c_.openWithProgram(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace saffrel
