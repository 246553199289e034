// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/FileItemList.h"
#include "core/MessageBoxReporter.h"
#include "player/Player.h"
#include "settings/Settings.h"
#include "support/ByteFiles.h"
#include "support/FakeMciService.h"
#include "support/ScriptedInteraction.h"
#include "ui/PlayerPanel.h"
#include "ui/frmMoviePlayer.h"

using namespace saffrel;
using saffrel::test::FakeMciService;

namespace {

// The main window's player controls on a plain window, bound to a player over the scripted service.
struct Fixture {
    // Members are built top to bottom and destroyed bottom to top, so their order matters: the
    // reporter is built from ui, and the player from the service, list, settings, ui and reporter
    // above it.
    QTemporaryDir tmp;
    FileItemList list;
    Settings settings;
    test::ScriptedInteraction ui;
    FakeMciService service;
    MessageBoxReporter reporter{ui};
    Player player{service, list, settings, ui, reporter};
    QWidget owner;
    // The controls are plain pointers because owner, their Qt parent, deletes them.
    QPushButton* cmdPlay = new QPushButton(&owner);
    QPushButton* cmdStop = new QPushButton(&owner);
    QCheckBox* chkRepeat = new QCheckBox(&owner);
    QSlider* sldPosition = new QSlider(Qt::Horizontal, &owner);
    QLabel* lblTime = new QLabel(QStringLiteral("00:00 / 00:00"), &owner);
    QString status = QStringLiteral("プレイヤー待機中...");
    bool front = false;
    std::vector<QString> opened;
    // Declared last so that it is destroyed first, while the player, the controls and the fields
    // its callbacks use still exist.
    std::unique_ptr<PlayerPanel> panel;

    Fixture() {
        PlayerPanelControls c;
        c.owner = &owner;
        c.cmdPlay = cmdPlay;
        c.cmdStop = cmdStop;
        c.chkRepeat = chkRepeat;
        c.sldPosition = sldPosition;
        c.lblTime = lblTime;
        // The callbacks capture this and read the fields when called, so a test may change front
        // after construction, but the fixture must stay at one address.
        c.statusText = [this] { return status; };
        c.setStatusText = [this](const QString& t) { status = t; };
        c.topmost = [this] { return front; };
        c.openWithProgram = [this](const QString& path) { opened.push_back(path); };
        panel = std::make_unique<PlayerPanel>(player, c);
        sldPosition->resize(300, 25);
        owner.show();
    }

    // Writes a small real file and appends it to the list, whose indexes start at 1, so the new
    // count is the new item's index. A length above 0, in milliseconds, also registers the path
    // with the fake service, and a source rectangle makes it a medium with a picture.
    ItemIndex Add(const QString& name, const QString& kind, qint32 length = 0, const QString& source = {}) {
        const QString path = tmp.path() + QLatin1Char('/') + name;
        test::WriteFile(path, test::B("data"));
        if (length > 0) service.media[path] = {length, source};
        FileItem item;
        item.Kind = kind;
        item.Location = path;
        list.Append(item);
        return list.Count();
    }
    // Does what a click on a list row does: selects that item alone, gives the player its path and
    // has the selection shown. Playing starts later, with cmdPlay.
    void Click(ItemIndex index) {
        for (ItemIndex i = 1; i <= list.Count(); ++i) list.SetSelected(i, i == index);
        player.SetSelectedMediaPath(list.Item(index).Location);
        player.ShowSelection();
    }
    // The picture number is a dynamic property of the button: 102 while playing, 101 when paused
    // or stopped. An unset property reads as 0, which matches neither.
    int Picture() const { return cmdPlay->property("picture").toInt(); }
};

}  // namespace

// Each case builds its own Fixture, works the controls and reads the outcome from the status text,
// the controls and the fake service. The effects of a click are compared at once; what the device
// does by itself is noticed on a later timer tick, so those checks use the QTRY macros, which run
// the event loop while they wait.
class PlayerPanelTest : public QObject {
    Q_OBJECT

  private slots:
    void theButtonsDriveThePlayer() {
        Fixture f;
        f.Click(f.Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
        QCOMPARE(f.status, QStringLiteral("選択： a.mp3"));
        QTest::mouseClick(f.cmdPlay, Qt::LeftButton);
        QCOMPARE(f.status, QStringLiteral("再生中： a.mp3"));
        QCOMPARE(f.Picture(), 102);
        QCOMPARE(f.sldPosition->maximum(), 83500);
        QVERIFY(f.panel->timMCIChecker->isActive());
        QCOMPARE(f.panel->timMCIChecker->interval(), 50);

        QTest::mouseClick(f.cmdPlay, Qt::LeftButton);
        QCOMPARE(f.status, QStringLiteral("一時停止： a.mp3"));
        QCOMPARE(f.Picture(), 101);
        QVERIFY(!f.panel->timMCIChecker->isActive());

        QTest::mouseClick(f.cmdStop, Qt::LeftButton);
        QCOMPARE(f.status, QStringLiteral("停止： a.mp3"));
        QVERIFY(!f.service.IsOpen());
    }

    void theTimerPollsTheDevice() {
        Fixture f;
        f.Click(f.Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
        f.cmdPlay->click();
        f.service.SetPosition(30000);
        QTRY_COMPARE(f.sldPosition->value(), 30000);
        // The length is rounded to whole seconds: 83500 ms is 83.5 s, shown as 84 s, or 01:24.
        QCOMPARE(f.lblTime->text(), QStringLiteral("00:30 / 01:24"));
        f.service.EndOfFile();
        QTRY_COMPARE(f.status, QStringLiteral("停止： a.mp3"));
        QVERIFY(!f.panel->timMCIChecker->isActive());
    }

    void onlyAFullyCheckedRepeatBoxRepeats() {
        Fixture f;
        f.chkRepeat->setTristate(true);
        // QCheckBox::isChecked() is also true for a partial check, so the full check state is what
        // has to decide.
        f.chkRepeat->setCheckState(Qt::PartiallyChecked);
        QVERIFY(!f.panel->RepeatChecked());
        f.chkRepeat->setCheckState(Qt::Checked);
        QVERIFY(f.panel->RepeatChecked());
    }

    void holdingTheSliderKeepsTheTickAwayAndTheReleaseSeeks() {
        Fixture f;
        f.Click(f.Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
        f.cmdPlay->click();
        QTest::mousePress(f.sldPosition, Qt::LeftButton, {}, QPoint(290, 12));
        QVERIFY(f.player.SliderHeld());
        const int place = f.sldPosition->value();
        QVERIFY(place > 0);
        // A tick would bring this 1000 to the slider if the hold did not keep it away; 120 ms
        // leaves room for two ticks of 50 ms.
        f.service.SetPosition(1000);
        QTest::qWait(120);
        QCOMPARE(f.sldPosition->value(), place);
        // Drops the commands of the start, so that the list taken below holds what the release
        // sent.
        f.service.TakeCommands();
        QTest::mouseRelease(f.sldPosition, Qt::LeftButton, {}, QPoint(290, 12));
        QVERIFY(!f.player.SliderHeld());
        const std::vector<QString> sent = f.service.TakeCommands();
        QVERIFY(std::find(sent.begin(), sent.end(),
                          QStringLiteral("seek MCI to ") + QString::number(place)) != sent.end());
        QCOMPARE(f.service.Find(QStringLiteral("MCI"))->mode, QStringLiteral("playing"));
    }

    void keysThatMoveTheThumbHoldTheSliderOthersDoNot() {
        Fixture f;
        f.Click(f.Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
        f.cmdPlay->click();
        f.sldPosition->setFocus();
        QTest::keyPress(f.sldPosition, Qt::Key_Tab);
        QVERIFY(!f.player.SliderHeld());
        // Tab may have moved the focus on, so the slider takes it back before the next key.
        f.sldPosition->setFocus();
        QTest::keyPress(f.sldPosition, Qt::Key_PageUp);
        QVERIFY(f.player.SliderHeld());
        // Read before the release, whose seek must take the device to just this value.
        const int place = f.sldPosition->value();
        QTest::keyRelease(f.sldPosition, Qt::Key_PageUp);
        QVERIFY(!f.player.SliderHeld());
        QCOMPARE(f.service.Find(QStringLiteral("MCI"))->position, place);
    }

    // Both position sliders step by seconds: an arrow one, a page ten or a tenth of the length.
    void theSlidersKeysStepBySeconds() {
        // The page is the larger of 10 s and a tenth of the length: for 90000 ms a tenth is 9000,
        // so 10000 holds; for 600000 it is 60000; for 5000 the page stays 10000, longer than the
        // file.
        struct Case {
            qint32 length;
            int page;
        };
        for (const Case c : {Case{90000, 10000}, Case{600000, 60000}, Case{5000, 10000}}) {
            Fixture f;
            f.Click(f.Add(QStringLiteral("clip.avi"), QStringLiteral("AVI"), c.length,
                          QStringLiteral("0 0 320 240")));
            f.cmdPlay->click();
            QVERIFY(f.panel->MovieWindow());
            for (QSlider* slider : {f.sldPosition, f.panel->MovieWindow()->sldPosition}) {
                slider->setValue(0);
                slider->setFocus();
                QTest::keyClick(slider, Qt::Key_Right);
                QCOMPARE(slider->value(), std::min(1000, static_cast<int>(c.length)));
                slider->setValue(0);
                QTest::keyClick(slider, Qt::Key_PageUp);
                // QSlider keeps its value within its range, so the 5000 ms file stops at 5000
                // instead of 10000.
                QCOMPARE(slider->value(), std::min(c.page, static_cast<int>(c.length)));
                QTest::keyClick(slider, Qt::Key_PageDown);
                QCOMPARE(slider->value(), 0);
            }
        }
    }

    void aFileWithAPictureGetsTheMovieWindowUntilItStops() {
        Fixture f;
        // Set before the start, so that the movie window opens with the stay-on-top flag.
        f.front = true;
        f.Click(
            f.Add(QStringLiteral("clip.avi"), QStringLiteral("AVI"), 90000, QStringLiteral("0 0 320 240")));
        f.cmdPlay->click();
        // QPointer turns null when the window is deleted. MovieWindow() must be null as soon as
        // the stop returns, while the object itself may live until the event loop deletes it,
        // hence the wait at the end.
        QPointer<frmMoviePlayer> movie = f.panel->MovieWindow();
        QVERIFY(movie);
        QVERIFY(movie->isVisible());
        QCOMPARE(movie->parentWidget(), &f.owner);
        QVERIFY(movie->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(f.status, QStringLiteral("再生中： clip.avi"));

        f.cmdStop->click();
        QVERIFY(!f.panel->MovieWindow());
        QVERIFY(!f.service.IsOpen());
        QCOMPARE(f.status, QStringLiteral("停止： clip.avi"));
        QTRY_VERIFY(movie.isNull());
    }

    // Closing the window by hand must end as cmdStop does: status at stopped, button back at 101,
    // timer idle.
    void theMovieWindowsCloseBoxStopsThePanel() {
        Fixture f;
        f.Click(
            f.Add(QStringLiteral("clip.avi"), QStringLiteral("AVI"), 90000, QStringLiteral("0 0 320 240")));
        f.cmdPlay->click();
        f.panel->MovieWindow()->close();
        QVERIFY(!f.panel->MovieWindow());
        QCOMPARE(f.status, QStringLiteral("停止： clip.avi"));
        QCOMPARE(f.Picture(), 101);
        QVERIFY(!f.panel->timMCIChecker->isActive());
        // The next start opens the window afresh.
        f.cmdPlay->click();
        QVERIFY(f.panel->MovieWindow());
    }

    void theEndOfAVideoClosesItsWindow() {
        Fixture f;
        f.Click(
            f.Add(QStringLiteral("clip.avi"), QStringLiteral("AVI"), 90000, QStringLiteral("0 0 320 240")));
        f.cmdPlay->click();
        QVERIFY(f.panel->MovieWindow());
        f.service.EndOfFile();
        QTRY_VERIFY(!f.panel->MovieWindow());
        QCOMPARE(f.status, QStringLiteral("停止： clip.avi"));
    }

    // Play hands the path of such a file to openWithProgram, and the empty command list shows that
    // the device was not even tried.
    void otherFilesOpenInTheirProgram() {
        Fixture f;
        f.Click(f.Add(QStringLiteral("notes.txt"), QStringLiteral("txt")));
        f.cmdPlay->click();
        QCOMPARE(f.opened, std::vector<QString>{f.list.Item(1).Location});
        QVERIFY(f.service.commands.empty());
    }
};

QTEST_MAIN(PlayerPanelTest)
#include "qtest_PlayerPanel.moc"
