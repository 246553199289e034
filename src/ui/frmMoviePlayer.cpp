// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frmMoviePlayer.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/basFileControl.h"
#include "player/Player.h"
#include "ui/SliderWatch.h"

namespace saffrel {

namespace {

// The device draws the video into this widget's own native window; Qt must never paint over it.
class VideoArea : public QWidget {
  public:
    explicit VideoArea(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QPaintEngine* paintEngine() const override { return nullptr; }
};

// Widget geometry is int; the rules' sizes are already capped at the screen, this only keeps a
// stray figure from wrapping.
int ToPixels(qint64 value) { return static_cast<int>(std::clamp<qint64>(value, 0, 1 << 24)); }

int TwipsPerPixel(int dpi) {
    return std::max(1, static_cast<int>(std::lround(1440.0 / (dpi > 0 ? dpi : 96))));
}

// The slider bar's inner layout, in twips: the slider on the left, the time after it.
constexpr int kBarMargin = 60;
constexpr int kBarTop = 120;
constexpr int kBarHeight = 375;
constexpr int kTimeWidth = 1000;

// A window owned by another: window managers keep it above its owner and give it no task-bar entry
// of its own, which on X11 needs a dialog's type (Qt marks only those transient for their owner).
// It stays modeless, and keeps a main window's caption buttons: it can be minimised, maximised and
// resized like one.
constexpr Qt::WindowFlags kOwnedWindowFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                              Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

}  // namespace

frmMoviePlayer::frmMoviePlayer(Player& player, QWidget* owner, bool topmost)
    : QWidget(owner, kOwnedWindowFlags), player_(player) {
    setObjectName(QStringLiteral("frmMoviePlayer"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window's stay-on-top state, shared.
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    BuildControls();
    BuildMenu();
}

frmMoviePlayer::~frmMoviePlayer() = default;

void frmMoviePlayer::BuildControls() {
    picMovie = new VideoArea(this);
    picMovie->setObjectName(QStringLiteral("picMovie"));
    picMovie->installEventFilter(this);

    fraPlayer = new QFrame(this);
    fraPlayer->setObjectName(QStringLiteral("fraPlayer"));
    sldPosition = new QSlider(Qt::Horizontal, fraPlayer);
    sldPosition->setObjectName(QStringLiteral("sldPosition"));
    new SliderWatch(
        sldPosition, [this] { player_.SliderPressed(); },
        [this] { player_.MovieSliderReleased(sldPosition->value()); });
    lblTime = new QLabel(QStringLiteral("00:00"), fraPlayer);
    lblTime->setObjectName(QStringLiteral("lblTime"));

    timUpdate = new QTimer(this);
    timUpdate->setObjectName(QStringLiteral("timUpdate"));
    connect(timUpdate, &QTimer::timeout, this, &frmMoviePlayer::MirrorTick);
}

void frmMoviePlayer::BuildMenu() {
    mnuMoviePlayerRClkMenu = new QMenu(this);
    mnuMoviePlayerRClkMenu->setObjectName(QStringLiteral("mnuMoviePlayerRClkMenu"));
    mnuPlay = mnuMoviePlayerRClkMenu->addAction(QStringLiteral("再生(&P)"));
    mnuPlay->setObjectName(QStringLiteral("mnuPlay"));
    mnuStop = mnuMoviePlayerRClkMenu->addAction(QStringLiteral("停止(&S)"));
    mnuStop->setObjectName(QStringLiteral("mnuStop"));
    mnuMoviePlayerRClkMenu->addSeparator();
    mnuScreen = mnuMoviePlayerRClkMenu->addMenu(QStringLiteral("画面サイズ"));
    mnuScreen->setObjectName(QStringLiteral("mnuScreen"));
    mnu1X = mnuScreen->addAction(QStringLiteral("&1倍"));
    mnu1X->setObjectName(QStringLiteral("mnu1X"));
    mnu2X = mnuScreen->addAction(QStringLiteral("&2倍"));
    mnu2X->setObjectName(QStringLiteral("mnu2X"));
    mnu4X = mnuScreen->addAction(QStringLiteral("&4倍"));
    mnu4X->setObjectName(QStringLiteral("mnu4X"));

    connect(mnuPlay, &QAction::triggered, this, [this] { player_.MovieTogglePlay(); });
    // The closing steps do the stopping.
    connect(mnuStop, &QAction::triggered, this, &QWidget::close);
    connect(mnu1X, &QAction::triggered, this, [this] { SetScale(1); });
    connect(mnu2X, &QAction::triggered, this, [this] { SetScale(2); });
    connect(mnu4X, &QAction::triggered, this, [this] { SetScale(4); });
}

int frmMoviePlayer::TwipsPerPixelX() const { return TwipsPerPixel(logicalDpiX()); }

int frmMoviePlayer::TwipsPerPixelY() const { return TwipsPerPixel(logicalDpiY()); }

TwipSize frmMoviePlayer::AvailableTwips() const {
    const QScreen* s = screen();
    if (s == nullptr) return {};
    const QSize available = s->availableGeometry().size();
    return {static_cast<qint64>(available.width()) * TwipsPerPixelX(),
            static_cast<qint64>(available.height()) * TwipsPerPixelY()};
}

void frmMoviePlayer::Open() {
    player_.Mci().MCIWindow(static_cast<quint64>(picMovie->winId()));
    base_ = MovieBaseSize(player_.Mci().MCISource(), TwipsPerPixelX(), TwipsPerPixelY());
    SetSizeTwips(MovieWindowSize(base_, 1, AvailableTwips()));
    timUpdate->start(kMirrorIntervalMs);
    sldPosition->setMaximum(player_.MainSliderMaximum());
    sldPosition->setValue(player_.MainSliderValue());
    lblTime->setText(player_.MainTimeText());
    setWindowTitle(FileName(player_.PlayingPath()));
}

void frmMoviePlayer::SetScale(int scale) { SetSizeTwips(MovieWindowSize(base_, scale, AvailableTwips())); }

void frmMoviePlayer::SetSizeTwips(const TwipSize& size) {
    size_ = size;
    SnapToMinimumHeight();
    ApplySize();
    // A hidden window hears of its new size only when shown; lay it out now all the same.
    if (!isVisible()) LayOut();
}

QSize frmMoviePlayer::OuterSizePixels() const {
    return QSize(ToPixels(std::lround(static_cast<double>(size_.width) / TwipsPerPixelX())),
                 ToPixels(std::lround(static_cast<double>(size_.height) / TwipsPerPixelY())));
}

void frmMoviePlayer::ApplySize() {
    const QSize client = outerSize_.Request(OuterSizePixels(), WindowFrameMargins(*this));
    applyingSize_ = true;
    resize(client);
    applyingSize_ = false;
    KeepOnScreen();
}

void frmMoviePlayer::KeepOnScreen() {
    // Only a shown window has a place; the size rules alone would let a larger scale grow past
    // the screen's right or bottom edge.
    if (!isVisible() || isMinimized() || isMaximized() || isFullScreen()) return;
    const QScreen* s = screen();
    if (s == nullptr) return;
    const QRect outer(frameGeometry().topLeft(), size().grownBy(WindowFrameMargins(*this)));
    const QPoint place = PlaceInside(outer, s->availableGeometry());
    if (place != outer.topLeft()) move(place);
}

bool frmMoviePlayer::KeepOuterSizeThroughFraming() {
    if (!isVisible() || isMinimized() || isMaximized() || isFullScreen()) return false;
    const std::optional<QSize> client = outerSize_.Reframe(WindowFrameMargins(*this), size());
    if (!client || *client == size()) return false;
    applyingSize_ = true;
    resize(*client);
    applyingSize_ = false;
    return true;
}

void frmMoviePlayer::FollowOutsideSize() {
    const QMargins frame = WindowFrameMargins(*this);
    const QSize outer = size().grownBy(frame);
    if (outer == OuterSizePixels()) return;
    size_ = {static_cast<qint64>(outer.width()) * TwipsPerPixelX(),
             static_cast<qint64>(outer.height()) * TwipsPerPixelY()};
    if (SnapToMinimumHeight()) ApplySize();
}

void frmMoviePlayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized()) return;
    if (!applyingSize_) {
        // The resize that the framing asked for has laid the window out already.
        if (KeepOuterSizeThroughFraming()) return;
        FollowOutsideSize();
    }
    LayOut();
}

bool frmMoviePlayer::SnapToMinimumHeight() {
    if (size_.height >= kMovieMinHeight) return false;
    size_.height = kMovieMinHeight;
    return true;
}

void frmMoviePlayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a shown window knows its frame: make the outer size the one the rules asked for.
    ApplySize();
}

void frmMoviePlayer::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // A window manager that frames the window after it was mapped moves its client area.
    KeepOuterSizeThroughFraming();
}

void frmMoviePlayer::LayOut() {
    const int tppX = TwipsPerPixelX(), tppY = TwipsPerPixelY();
    const MovieLayoutResult r = ComputeMovieLayout(size_, tppX, tppY);
    picMovie->setGeometry(0, 0, ToPixels(r.destWidthPx), ToPixels(r.destHeightPx));
    const int fraTop = ToPixels(r.fraTop / tppY);
    fraPlayer->setGeometry(0, fraTop, ToPixels(r.fraWidth / tppX), std::max(1, height() - fraTop));
    const int sliderWidth = ToPixels(r.sliderWidth / tppX);
    sldPosition->setGeometry(kBarMargin / tppX, kBarTop / tppY, sliderWidth, kBarHeight / tppY);
    lblTime->setGeometry((2 * kBarMargin) / tppX + sliderWidth, kBarTop / tppY, kTimeWidth / tppX,
                         kBarHeight / tppY);
    // The picture fills the area.
    if (!closed_) player_.Mci().MCIPutDestination(r.destWidthPx, r.destHeightPx);
}

void frmMoviePlayer::MirrorTick() {
    if (!player_.SliderHeld()) sldPosition->setValue(player_.MainSliderValue());
    // The position part only: the main label's text up to its first space.
    const QString text = player_.MainTimeText();
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    lblTime->setText((space < 0 ? text : text.left(space)).trimmed());
}

void frmMoviePlayer::ShowContextMenu(const QPoint& globalPos) {
    mnuPlay->setText(player_.MoviePlayCaption());
    mnuMoviePlayerRClkMenu->popup(globalPos);
}

bool frmMoviePlayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picMovie && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            ShowContextMenu(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMoviePlayer::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        timUpdate->stop();
        player_.MovieWindowClosing();
        emit Closed();
    }
    event->accept();
}

}  // namespace saffrel
