// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

#include "core/FileItemList.h"
#include "core/MessageBoxReporter.h"
#include "player/Player.h"
#include "player/PlayerTime.h"
#include "settings/Settings.h"
#include "support/ByteFiles.h"
#include "support/FakeMciService.h"
#include "support/FakePlayerView.h"
#include "support/ScriptedInteraction.h"
#include "ui/frmMoviePlayer.h"

using namespace saffrel;
using saffrel::test::FakeMciService;

namespace {

// A clip playing through the player, with the main panel faked; the movie window is the real one.
struct Fixture {
    // Declared first and so destroyed last; the directory and the clip in it are removed after
    // everything that uses them is gone.
    QTemporaryDir tmp;
    FileItemList list;
    Settings settings;
    test::ScriptedInteraction ui;
    FakeMciService service;
    test::FakePlayerView view;
    MessageBoxReporter reporter{ui};
    // Members are initialized in the order they are declared, so the player has to come after the
    // service, list, settings, ui and reporter it receives.
    Player player{service, list, settings, ui, reporter};
    QWidget owner;
    // The window deletes itself once closed. QPointer then becomes null, which the closing tests
    // wait for and the destructor relies on.
    QPointer<frmMoviePlayer> window;
    QString clip;

    // source is the text the fake device gives as the video's source rectangle, so "0 0 320 240"
    // means a picture of 320 by 240 pixels. topmost is passed on to the window.
    explicit Fixture(const QString& source = QStringLiteral("0 0 320 240"), bool topmost = false) {
        player.SetView(&view);
        clip = tmp.path() + QStringLiteral("/clip.avi");
        test::WriteFile(clip, test::B("RIFF"));
        // The file on disk is only a stub; length and picture size come from here. 90000 is in
        // milliseconds and matches the 01:30 in the panel's time text.
        service.media[clip] = {90000, source};
        FileItem item;
        item.Kind = QStringLiteral("AVI");
        item.Location = clip;
        list.Append(item);
        list.SetSelected(1, true);
        player.SetSelectedMediaPath(clip);
        player.PlayButton();
        // Set after playback has started, so the panel already shows a position when the window
        // opens and copies it.
        view.sliderValue = 4000;
        view.timeText = QStringLiteral("00:04 / 01:30");
        // Drops the commands that started playback, so that commands.at(0) is the first one the
        // window itself causes.
        service.TakeCommands();
        window = new frmMoviePlayer(player, &owner, topmost);
        window->Open();
    }
    // Deletes the window while the player and the owner still exist. If it has already deleted
    // itself the pointer is null, and deleting null does nothing.
    ~Fixture() { delete window.data(); }

    // Looks for an exact match anywhere in the commands since the last TakeCommands. A test that
    // repeats a command has to clear the list first, or an earlier one satisfies it.
    bool Sent(const QString& command) const {
        return std::find(service.commands.begin(), service.commands.end(), command) != service.commands.end();
    }
    // An empty string means that no such device is open, which differs from both "playing" and
    // "paused".
    QString Mode() const {
        const FakeMciService::Device* d = service.Find(QStringLiteral("MCI"));
        return d ? d->mode : QString();
    }
};

// The literal pixel and twip figures in the tests hold for 96 dpi, where 1440 / 96 = 15. Tests
// that use them skip themselves on other screens.
bool FifteenTwipsPerPixel(const frmMoviePlayer& w) {
    return w.TwipsPerPixelX() == 15 && w.TwipsPerPixelY() == 15;
}

}  // namespace

// The tests act on the real window through its widgets and menu actions and read the outcome from
// the fakes: the commands and mode of the device, and the status, slider and timer of the panel.
// Every test makes its own Fixture, in which a clip is already playing.
class MoviePlayerTest : public QObject {
    Q_OBJECT

  private slots:
    void controlsAndMenu() {
        Fixture f;
        frmMoviePlayer& w = *f.window;
        QCOMPARE(w.parentWidget(), &f.owner);
        QVERIFY(w.isWindow());
        QVERIFY(!w.isModal());
        QVERIFY(w.testAttribute(Qt::WA_DeleteOnClose));
        // The video area needs a native window of its own, because its handle is passed to the
        // device as the place to draw.
        QVERIFY(w.picMovie->testAttribute(Qt::WA_NativeWindow));
        QCOMPARE(w.findChild<QWidget*>(QStringLiteral("picMovie")), w.picMovie);
        QCOMPARE(w.findChild<QSlider*>(QStringLiteral("sldPosition")), w.sldPosition);
        QCOMPARE(w.findChild<QTimer*>(QStringLiteral("timUpdate")), w.timUpdate);
        QCOMPARE(w.sldPosition->parentWidget(), w.fraPlayer);
        QCOMPARE(w.lblTime->parentWidget(), w.fraPlayer);
        const QList<QAction*> items = w.mnuMoviePlayerRClkMenu->actions();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[0], w.mnuPlay);
        QCOMPARE(w.mnuPlay->text(), QStringLiteral("再生(&P)"));
        QCOMPARE(items[1], w.mnuStop);
        QCOMPARE(w.mnuStop->text(), QStringLiteral("停止(&S)"));
        QVERIFY(items[2]->isSeparator());
        QCOMPARE(items[3]->menu(), w.mnuScreen);
        QCOMPARE(w.mnuScreen->title(), QStringLiteral("画面サイズ"));
        QCOMPARE(w.mnuScreen->actions(), (QList<QAction*>{w.mnu1X, w.mnu2X, w.mnu4X}));
        QCOMPARE(w.mnu1X->text(), QStringLiteral("&1倍"));
        QCOMPARE(w.mnu2X->text(), QStringLiteral("&2倍"));
        QCOMPARE(w.mnu4X->text(), QStringLiteral("&4倍"));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        Fixture front(QStringLiteral("0 0 320 240"), true);
        QVERIFY(front.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void itIsAModelessWindowOwnedByTheMainWindow() {
        Fixture f;
        frmMoviePlayer& w = *f.window;
        // The owner has to be shown first: it has no window handle to compare with before its
        // native window exists.
        f.owner.show();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWindow* handle = w.windowHandle();
        QCOMPARE(handle->transientParent(), f.owner.windowHandle());
        // Only a dialog-like type is marked transient for its owner on X11, which keeps it above
        // the owner and out of the task bar.
        QCOMPARE(handle->type(), Qt::Dialog);
        QCOMPARE(handle->modality(), Qt::NonModal);
        QVERIFY(!w.isModal());
        for (const Qt::WindowType button :
             {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
            QVERIFY(handle->flags().testFlag(button));
        // Staying on top with the main window changes nothing of that.
        Fixture front(QStringLiteral("0 0 320 240"), true);
        front.owner.show();
        front.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(front.window));
        QCOMPARE(front.window->windowHandle()->type(), Qt::Dialog);
        QCOMPARE(front.window->windowHandle()->transientParent(), front.owner.windowHandle());
        QVERIFY(front.window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void openingHandsTheVideoAreaToTheDeviceAndTakesTheVideoSize() {
        Fixture f;
        frmMoviePlayer& w = *f.window;
        if (!FifteenTwipsPerPixel(w)) QSKIP("the screen is not 96 dpi");
        // The handle must be sent before the source size is asked for. It is written as a decimal
        // number.
        QCOMPARE(f.service.commands.at(0),
                 QStringLiteral("window MCI handle ") + QString::number(w.picMovie->winId()));
        QCOMPARE(f.service.commands.at(1), QStringLiteral("where MCI source"));
        QCOMPARE(f.service.capacities.at(1), 1024);
        // The source size in twips: 320 × 15 = 4800 and 240 × 15 = 3600.
        QCOMPARE(w.BaseSizeTwips(), (TwipSize{4800, 3600}));
        // The window adds fixed room around the picture: 4800 + 140 = 4940 wide and 3600 + 1095 =
        // 4695 high.
        QCOMPARE(w.SizeTwips(), (TwipSize{4940, 4695}));
        QCOMPARE(w.windowTitle(), QStringLiteral("clip.avi"));
        QVERIFY(w.timUpdate->isActive());
        QCOMPARE(w.timUpdate->interval(), 16);
        QCOMPARE(w.sldPosition->maximum(), 90000);
        QCOMPARE(w.sldPosition->value(), 4000);
        QCOMPARE(w.lblTime->text(), QStringLiteral("00:04 / 01:30"));

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.SizeTwips(), (TwipSize{4940, 4695}));
        // 4940 / 15 is 329.3 and gives 329 pixels; 4695 / 15 is exactly 313.
        QCOMPARE(w.frameGeometry().size(), QSize(329, 313));
        QCOMPARE(w.picMovie->geometry(), QRect(0, 0, 320, 240));
        QCOMPARE(w.fraPlayer->y(), 241);
        QVERIFY(f.Sent(QStringLiteral("put MCI destination at 0 0 320 240")));
    }

    void theSizeCommandsScaleTheVideo() {
        Fixture f;
        frmMoviePlayer& w = *f.window;
        if (!FifteenTwipsPerPixel(w)) QSKIP("the screen is not 96 dpi");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Showing the window has already sent a destination of 320 by 240. Clearing it makes the
        // later checks depend on the menu commands.
        f.service.TakeCommands();
        w.mnu2X->trigger();
        // The picture doubles but the room around it does not: 2 × 4800 + 140 = 9740 and 2 × 3600
        // + 1095 = 8295.
        QCOMPARE(w.SizeTwips(), (TwipSize{9740, 8295}));
        QCOMPARE(w.picMovie->size(), QSize(640, 480));
        QVERIFY(f.Sent(QStringLiteral("put MCI destination at 0 0 640 480")));
        w.mnu1X->trigger();
        QCOMPARE(w.SizeTwips(), (TwipSize{4940, 4695}));
        QCOMPARE(w.picMovie->size(), QSize(320, 240));
        QVERIFY(f.Sent(QStringLiteral("put MCI destination at 0 0 320 240")));
    }

    void noSizeOutgrowsTheScreen() {
        Fixture f(QStringLiteral("0 0 640 480"));
        frmMoviePlayer& w = *f.window;
        if (!FifteenTwipsPerPixel(w)) QSKIP("the screen is not 96 dpi");
        const QSize available = w.screen()->availableGeometry().size();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Unlimited, this would be 38540 by 29895 twips, about 2569 by 1993 pixels. The expected
        // values assume a screen smaller than that in both directions.
        w.mnu4X->trigger();
        // 4 × 9600 + 140 twips would not even fit in 16 bits.
        QCOMPARE(w.SizeTwips(), (TwipSize{qint64{available.width()} * 15, qint64{available.height()} * 15}));
        QVERIFY(w.frameGeometry().width() <= available.width());
        QVERIFY(w.frameGeometry().height() <= available.height());
        // The picture gets what the limited width leaves. On a screen 1920 pixels wide that is
        // (28800 - 140) / 15 = 1910, with the fraction dropped.
        QCOMPARE(w.picMovie->width(), (available.width() * 15 - 140) / 15);
    }

    // A larger scale grows the window to the right and down; it moves back onto the screen.
    void aLargerScaleKeepsTheWindowOnTheScreen() {
        Fixture f;
        frmMoviePlayer& w = *f.window;
        const QRect available = w.screen()->availableGeometry();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Ten pixels from the lower right corner, so that growing to the right and down must leave
        // the screen unless the window moves.
        w.move(available.right() - w.frameGeometry().width() - 10,
               available.bottom() - w.frameGeometry().height() - 10);
        // The window system may apply a move later, so positions are polled here and in the loop
        // below.
        QTRY_VERIFY(available.contains(w.frameGeometry()));
        for (QAction* scale : {w.mnu2X, w.mnu4X}) {
            scale->trigger();
            QTRY_VERIFY2(available.contains(w.frameGeometry()),
                         qPrintable(QStringLiteral("%1,%2 %3x%4")
                                        .arg(w.frameGeometry().x())
                                        .arg(w.frameGeometry().y())
                                        .arg(w.frameGeometry().width())
                                        .arg(w.frameGeometry().height())));
        }
        // Back at 1×, it stays where the larger size put it.
        const QPoint placed = w.frameGeometry().topLeft();
        w.mnu1X->trigger();
        QCOMPARE(w.frameGeometry().topLeft(), placed);
    }

    void aLowWindowSnapsBackToTheMinimumHeight() {
        Fixture f;
        frmMoviePlayer& w = *f.window;
        if (!FifteenTwipsPerPixel(w)) QSKIP("the screen is not 96 dpi");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // 50 pixels is below the minimum of 1950 / 15 = 130. The correction comes through event
        // handling, hence the retrying comparison.
        w.resize(400, 50);
        QTRY_COMPARE(w.frameGeometry().height(), 130);
        // Only the height is corrected; the width stays as the resize left it.
        QCOMPARE(w.SizeTwips(), (TwipSize{qint64{w.frameGeometry().width()} * 15, 1950}));
        QCOMPARE(w.picMovie->height(), 57);  // (1950 - 1095) / 15
        // A video without a picture size still gets a window of the minimum height.
        Fixture empty(QStringLiteral(""));
        // With a picture of 0 by 0 the sums are 140 and 1095. The width is kept and the height is
        // raised to 1950.
        QCOMPARE(empty.window->SizeTwips(), (TwipSize{140, 1950}));
    }

    void theMirrorFollowsTheMainPanel() {
        Fixture f;
        frmMoviePlayer& w = *f.window;
        f.view.sliderValue = 61500;
        f.view.timeText = QStringLiteral("01:02 / 01:30");
        // Called directly instead of waiting for timUpdate, so the result does not depend on
        // timing.
        w.MirrorTick();
        QCOMPARE(w.sldPosition->value(), 61500);
        // A tick shows the part before the separator, while the opening showed the whole text. The
        // later 125:00 shows that the cut is made at the separator and not after five characters.
        QCOMPARE(w.lblTime->text(), QStringLiteral("01:02"));

        // A held slider stays where the hand keeps it; the time goes on.
        f.player.SliderPressed();
        f.view.sliderValue = 70000;
        f.view.timeText = QStringLiteral("01:10 / 01:30");
        w.MirrorTick();
        QCOMPARE(w.sldPosition->value(), 61500);
        QCOMPARE(w.lblTime->text(), QStringLiteral("01:10"));
        f.view.timeText = QStringLiteral("125:00 / 130:00");
        w.MirrorTick();
        QCOMPARE(w.lblTime->text(), QStringLiteral("125:00"));
    }

    void itsSliderSeeksTheDevice() {
        Fixture f;
        frmMoviePlayer& w = *f.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.sldPosition->setValue(30000);
        f.service.TakeCommands();
        QTest::mousePress(w.sldPosition, Qt::LeftButton, {}, w.sldPosition->rect().center());
        QVERIFY(f.player.SliderHeld());
        // Whether a press on the groove moves the thumb, and how far, depends on the style. The
        // place is therefore read back after the press and used in the expected seek command.
        const int place = w.sldPosition->value();
        QTest::mouseRelease(w.sldPosition, Qt::LeftButton, {}, w.sldPosition->rect().center());
        QVERIFY(!f.player.SliderHeld());
        QVERIFY(f.Sent(QStringLiteral("seek MCI to ") + QString::number(place)));
        // Releasing the slider must leave the device playing, not stopped at the place it was
        // moved to.
        QCOMPARE(f.Mode(), QStringLiteral("playing"));
        // Moving the thumb showed its place as minutes and seconds.
        if (place != 30000) QCOMPARE(w.sldPosition->toolTip(), PositionText(place));
    }

    void theContextMenuPausesAndPlays() {
        Fixture f;
        frmMoviePlayer& w = *f.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mousePress(w.picMovie, Qt::RightButton, {}, QPoint(10, 10));
        // The caption is chosen when the menu is requested: "pause" while the clip plays, and
        // "play" at the second press, after it was paused.
        QCOMPARE(w.mnuPlay->text(), QStringLiteral("一時停止(&P)"));
        QTRY_VERIFY(w.mnuMoviePlayerRClkMenu->isVisible());
        // Closes the popup before going on, since an open menu would take the mouse input meant
        // for the picture.
        w.mnuMoviePlayerRClkMenu->hide();
        w.mnuPlay->trigger();
        QCOMPARE(f.Mode(), QStringLiteral("paused"));
        QCOMPARE(f.view.status, QStringLiteral("一時停止： clip.avi"));
        QCOMPARE(f.view.picture, PlayerPicture::Play);
        QCOMPARE(f.view.timerInterval, 0);
        QTest::mousePress(w.picMovie, Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(w.mnuPlay->text(), QStringLiteral("再生(&P)"));
        w.mnuMoviePlayerRClkMenu->hide();
    }

    void closingDuringPlaybackStopsThePanel() {
        Fixture f;
        frmMoviePlayer& w = *f.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy closed(&w, &frmMoviePlayer::Closed);
        QVERIFY(w.close());
        QCOMPARE(closed.count(), 1);
        QVERIFY(!w.timUpdate->isActive());
        QVERIFY(!f.service.IsOpen());
        QCOMPARE(f.view.status, QStringLiteral("停止： clip.avi"));
        QCOMPARE(f.view.picture, PlayerPicture::Play);
        QCOMPARE(f.view.sliderValue, 0);
        QCOMPARE(f.view.timeText, QStringLiteral("00:00 / 00:00"));
        QCOMPARE(f.view.timerInterval, 0);
        // Has to come last. The window is deleted once the event loop runs, and the retrying check
        // runs it, so w must not be used after this.
        QTRY_VERIFY(f.window.isNull());
    }

    void itsStopCommandClosesIt() {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window));
        f.window->mnuStop->trigger();
        QVERIFY(!f.service.IsOpen());
        QCOMPARE(f.view.status, QStringLiteral("停止： clip.avi"));
        QTRY_VERIFY(f.window.isNull());
    }

    void closingAfterThePanelStoppedChangesNothingElse() {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window));
        f.player.Shutdown();
        f.service.TakeCommands();
        // A text that neither playing nor stopping the clip would produce, so any write to the
        // status by the closing window is noticed.
        f.view.status = QStringLiteral("選択： other.mp3");
        f.window->close();
        // The window asks for the mode, learns that playback is over and sends nothing more. A
        // stop or close command here would act on a device the panel had already given up.
        QCOMPARE(f.service.commands, std::vector<QString>{QStringLiteral("status MCI mode")});
        QCOMPARE(f.view.status, QStringLiteral("選択： other.mp3"));
    }
};

// Supplies main and runs the class. The .moc file follows because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(MoviePlayerTest)
#include "qtest_frmMoviePlayer.moc"
