// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "core/FileItemList.h"
#include "core/MessageBoxReporter.h"
#include "player/Player.h"
#include "settings/Settings.h"
#include "support/ByteFiles.h"
#include "support/FakeMciService.h"
#include "support/FakePlayerView.h"
#include "support/ScriptedInteraction.h"

using namespace saffrel;
using saffrel::test::FakeMciService;
using saffrel::test::FakePlayerView;
using saffrel::test::ScriptedInteraction;
using Commands = std::vector<QString>;

namespace {

// Compared as a whole, including the CR LF between its two sentences, so any change to the wording
// in the player has to be made here too.
const QString kUnplayable = QStringLiteral(
    "指定されたファイルは再生できません\r\nこのファイルはサポートされていないか、壊れている可能性があります");

// Runs a Player against a fake device service, a fake view and scripted dialogs, with real files
// in a temporary directory. Tests act through the player's public calls and then compare the
// commands the service received with what the view shows.
class PlayerTest : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    FileItemList list;
    Settings settings;
    ScriptedInteraction ui;
    FakeMciService service;
    FakePlayerView view;
    MessageBoxReporter reporter{ui};
    // Declared last because it is constructed from the members above, and members are built in
    // declaration order.
    Player player{service, list, settings, ui, reporter};

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        player.SetView(&view);
        // Connects the fake window's closing back to the player. StopButton closes the window, so
        // MovieWindowClosing then runs nested inside StopButton.
        view.onMovieClosing = [this] { player.MovieWindowClosing(); };
    }

    // A file on disk and its list item; `length` > 0 makes it playable.
    ItemIndex Add(const QString& name, const QString& kind, qint32 length = 0, const QString& source = {}) {
        // Without a length the file exists on disk but is unknown to the service, so its open
        // fails. The returned index is 1-based: the new item is the last one, so its index equals
        // the count.
        const QString path = Path(name);
        test::WriteFile(path, test::B("data"));
        if (length > 0) service.media[path] = {length, source};
        FileItem item;
        item.RenameName = name;
        item.Kind = kind;
        item.Location = path;
        list.Append(item);
        return list.Count();
    }
    QString Path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }

    // A click on a list row: it becomes the selection and the player's next file.
    void Click(ItemIndex index) {
        // Selects exactly one row. The row selection and the player's chosen path are separate
        // states, and some tests below set just one of them on purpose.
        for (ItemIndex i = 1; i <= list.Count(); ++i) list.SetSelected(i, i == index);
        player.SetSelectedMediaPath(list.Item(index).Location);
        player.ShowSelection();
    }

    QString Mode() const {
        // Looks into the fake directly instead of sending `status MCI mode`, so the check adds
        // nothing to the recorded commands. With no device open the result is a null string.
        const FakeMciService::Device* d = service.Find(QStringLiteral("MCI"));
        return d ? d->mode : QString();
    }

    // The full picture of a failed start: one box, the panel back to idle, the timer off, the
    // chosen path forgotten and the device closed. It expects exactly one box, so a test that
    // fails several starts has to clear `ui.boxes` in between.
    void ExpectStartFailure() {
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].prompt, kUnplayable);
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Critical);
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("プレイヤー"));
        EXPECT_EQ(view.status, QStringLiteral("プレイヤー待機中..."));
        EXPECT_EQ(view.picture, PlayerPicture::Play);
        EXPECT_EQ(view.sliderValue, 0);
        EXPECT_EQ(view.timeText, QStringLiteral("00:00 / 00:00"));
        // The interval is checked on both sides, because the view's timer and the player's own
        // idea of it must agree.
        EXPECT_EQ(view.timerInterval, 0);
        EXPECT_EQ(player.TimerInterval(), 0);
        EXPECT_FALSE(view.movieOpen);
        EXPECT_TRUE(player.SelectedMediaPath().isEmpty());
        EXPECT_FALSE(service.IsOpen());
        // The busy state must be left again on the failure path as well, or the interface would
        // stay busy.
        EXPECT_EQ(ui.busyDepth, 0);
    }

    // Checks the device, the player and the panel together, so a panel that says it plays while
    // the device does not is caught. The picture is Pause because it shows what the next click
    // does.
    void ExpectPlaying(const QString& name) {
        EXPECT_EQ(Mode(), QStringLiteral("playing"));
        EXPECT_EQ(player.PlayingPath(), Path(name));
        EXPECT_EQ(view.status, QStringLiteral("再生中： ") + name);
        EXPECT_EQ(view.picture, PlayerPicture::Pause);
        EXPECT_EQ(view.timerInterval, 50);
    }
};

TEST_F(PlayerTest, PlayStartsTheSelectedFile) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    EXPECT_EQ(view.status, QStringLiteral("選択： a.mp3"));
    // Drops what was recorded so far, so that the list below holds just what the play button
    // sends.
    service.TakeCommands();
    player.PlayButton();
    // The mode query comes first because its answer picks between start, pause and resume. Length
    // and picture size are read before Play, so the slider's range is known when playback begins.
    EXPECT_EQ(
        service.TakeCommands(),
        (Commands{QStringLiteral("status MCI mode"),
                  QStringLiteral("Open \"") + Path(QStringLiteral("a.mp3")) + QStringLiteral("\" alias MCI"),
                  QStringLiteral("set MCI time format milliseconds"), QStringLiteral("status MCI length"),
                  QStringLiteral("where MCI source"), QStringLiteral("Play MCI")}));
    ExpectPlaying(QStringLiteral("a.mp3"));
    EXPECT_EQ(view.sliderMaximum, 83500);
    // The last status is the playing line, so the one before it must be the loading line.
    EXPECT_EQ(view.statusHistory.end()[-2], QStringLiteral("読み込み中... a.mp3"));
    EXPECT_FALSE(view.movieOpen);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(PlayerTest, PlayPausesAndResumesFromTheSamePosition) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    player.PlayButton();
    service.SetPosition(12000);
    service.TakeCommands();

    // The same button pauses now, because the mode query answers "playing". Nothing is closed,
    // which is what lets the next click resume.
    player.PlayButton();
    EXPECT_EQ(service.TakeCommands(),
              (Commands{QStringLiteral("status MCI mode"), QStringLiteral("Pause MCI")}));
    EXPECT_EQ(Mode(), QStringLiteral("paused"));
    EXPECT_EQ(view.status, QStringLiteral("一時停止： a.mp3"));
    EXPECT_EQ(view.picture, PlayerPicture::Play);
    EXPECT_EQ(view.timerInterval, 0);

    // From "paused" a single Play is enough; an Open here would lose the position of 12000.
    player.PlayButton();
    EXPECT_EQ(service.TakeCommands(),
              (Commands{QStringLiteral("status MCI mode"), QStringLiteral("Play MCI")}));
    ExpectPlaying(QStringLiteral("a.mp3"));
    EXPECT_EQ(service.Find(QStringLiteral("MCI"))->position, 12000);
}

TEST_F(PlayerTest, StopWhilePlayingOrPausedStopsAndIdleStopChangesNothing) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    service.TakeCommands();
    const QString before = view.status;
    player.StopButton();
    // An idle stop asks for the mode and leaves it at that, so the selection line stays on the
    // panel.
    EXPECT_EQ(service.TakeCommands(), Commands{QStringLiteral("status MCI mode")});
    EXPECT_EQ(view.status, before);

    // Stop has to work from both modes; the second round pauses first by a second click on play.
    for (bool pauseFirst : {false, true}) {
        player.PlayButton();
        if (pauseFirst) player.PlayButton();
        // Set by hand to values other than zero, so that the reset by the stop can be seen.
        view.sliderValue = 4000;
        view.timeText = QStringLiteral("00:04 / 01:24");
        service.TakeCommands();
        player.StopButton();
        EXPECT_EQ(service.TakeCommands(),
                  (Commands{QStringLiteral("status MCI mode"), QStringLiteral("Stop MCI"),
                            QStringLiteral("Close MCI")}));
        EXPECT_FALSE(service.IsOpen());
        EXPECT_EQ(view.status, QStringLiteral("停止： a.mp3"));
        EXPECT_EQ(view.picture, PlayerPicture::Play);
        EXPECT_EQ(view.sliderValue, 0);
        EXPECT_EQ(view.timeText, QStringLiteral("00:00 / 00:00"));
        EXPECT_EQ(view.timerInterval, 0);
        EXPECT_TRUE(player.PlayingPath().isEmpty());
        // The stopped file stays selected: play starts it again.
        EXPECT_EQ(player.SelectedMediaPath(), Path(QStringLiteral("a.mp3")));
    }
}

TEST_F(PlayerTest, AnItemThePlayerDoesNotPlayOpensInItsProgram) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    player.PlayButton();
    // The chosen file is now a kind the player does not play, while the device is still busy with
    // a.mp3. The play button acts on the chosen file, so it must open the program without sending
    // the device a single command.
    Click(Add(QStringLiteral("notes.txt"), QStringLiteral("txt")));
    service.TakeCommands();
    player.PlayButton();
    EXPECT_EQ(view.openedWithProgram, std::vector<QString>{Path(QStringLiteral("notes.txt"))});
    EXPECT_TRUE(service.TakeCommands().empty());
    ExpectPlaying(QStringLiteral("a.mp3"));
}

TEST_F(PlayerTest, PlayWithoutAChosenFileAsksForOne) {
    // Selects the row but sets no chosen path, which is the half of Click the play button looks at
    // first here.
    list.SetSelected(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500), true);
    player.PlayButton();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt, QStringLiteral("再生するファイルを指定してください"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("プレイヤー"));
    EXPECT_TRUE(service.commands.empty());
}

TEST_F(PlayerTest, PlayWithNoRowSelectedTakesTheFailurePath) {
    Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500);
    // The opposite half: a chosen path but no selected row. The start fails before any query or
    // open, and the closing command of the failure path is all that is sent.
    player.SetSelectedMediaPath(Path(QStringLiteral("a.mp3")));
    player.PlayButton();
    ExpectStartFailure();
    EXPECT_EQ(service.commands, Commands{QStringLiteral("Close MCI")});
}

// A file no device takes, and a file gone from the disk, must not leave the panel saying it plays.
TEST_F(PlayerTest, AnUnplayableFileTakesTheFailurePath) {
    // Two ways to fail: the service does not know text.mp3, while gone.wav would play if the file
    // were still on the disk.
    Click(Add(QStringLiteral("text.mp3"), QStringLiteral("MP3")));
    Click(Add(QStringLiteral("gone.wav"), QStringLiteral("WAVE"), 1000));
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("gone.wav"))));
    for (ItemIndex index : {1, 2}) {
        // ExpectStartFailure wants exactly one box, so the box of the round before has to go.
        ui.boxes.clear();
        // Needed in both rounds, since a failed start forgets the chosen path.
        Click(index);
        service.TakeCommands();
        player.PlayButton();
        ExpectStartFailure();
        const Commands sent = service.TakeCommands();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), QStringLiteral("Play MCI")), 0);
        EXPECT_EQ(sent.back(), QStringLiteral("Close MCI"));
        // Row 1 gets as far as the open and is refused there; row 2 is found missing beforehand,
        // so no Open is sent for it.
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                                [](const QString& c) { return c.startsWith(QStringLiteral("Open")); }),
                  index == 1 ? 1 : 0);
    }
}

TEST_F(PlayerTest, AnErrorDuringTheStartTakesTheFailurePath) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    // Play is the last command of a start, so the device is already open when this throws, and the
    // failure path has to close it again.
    service.throwOn = QStringLiteral("play mci");
    player.PlayButton();
    ExpectStartFailure();
}

TEST_F(PlayerTest, AFileWithAPictureOpensTheMovieWindow) {
    // The source rectangle is what makes this a movie: the player learns of the picture from the
    // answer to `where MCI source`.
    Click(Add(QStringLiteral("clip.avi"), QStringLiteral("AVI"), 5000, QStringLiteral("0 0 320 240")));
    player.PlayButton();
    ExpectPlaying(QStringLiteral("clip.avi"));
    EXPECT_TRUE(view.movieOpen);
    EXPECT_EQ(view.movieOpenCalls, 1);

    // The panel's stop closes the window first; the window's own closing already stops the device.
    service.TakeCommands();
    player.StopButton();
    EXPECT_FALSE(view.movieOpen);
    // The first mode query is StopButton's. The next three commands come from MovieWindowClosing,
    // which runs while the window closes. The last Stop and Close are StopButton's again, sent to
    // a device that is already closed and expected to do no harm.
    EXPECT_EQ(service.TakeCommands(),
              (Commands{QStringLiteral("status MCI mode"), QStringLiteral("status MCI mode"),
                        QStringLiteral("Stop MCI"), QStringLiteral("Close MCI"), QStringLiteral("Stop MCI"),
                        QStringLiteral("Close MCI")}));
    EXPECT_EQ(view.status, QStringLiteral("停止： clip.avi"));
    EXPECT_TRUE(player.PlayingPath().isEmpty());
}

TEST_F(PlayerTest, AMovieWindowThatCannotOpenFailsTheStart) {
    Click(Add(QStringLiteral("clip.avi"), QStringLiteral("AVI"), 5000, QStringLiteral("0 0 320 240")));
    // The device has opened by then, so the failure path must undo that too.
    view.movieOpens = false;
    player.PlayButton();
    ExpectStartFailure();
}

TEST_F(PlayerTest, ATickAfterTheTimerWentOffDoesNothing) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    service.TakeCommands();
    // Nothing has been started, so the interval is 0. Such a late tick has to return before it
    // even lets events run, hence no pump and no command.
    player.PlayerTick();
    EXPECT_TRUE(service.commands.empty());
    EXPECT_EQ(ui.pumps, 0);
}

TEST_F(PlayerTest, ATickWhilePlayingMovesTheSliderAndTheLabel) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    player.PlayButton();
    service.SetPosition(61500);
    service.TakeCommands();
    player.PlayerTick();
    EXPECT_EQ(ui.pumps, 1);
    EXPECT_EQ(view.sliderValue, 61500);
    // Half seconds go up here: 61500 ms is 61.5 s and shows as 01:02, 83500 ms is 83.5 s and shows
    // as 01:24.
    EXPECT_EQ(view.timeText, QStringLiteral("01:02 / 01:24"));
    // The position is read twice, once for the slider and once for the label, and the time format
    // is set before each reading.
    EXPECT_EQ(
        service.TakeCommands(),
        (Commands{QStringLiteral("status MCI mode"), QStringLiteral("set MCI time format milliseconds"),
                  QStringLiteral("status MCI position"), QStringLiteral("set MCI time format milliseconds"),
                  QStringLiteral("status MCI position")}));
}

TEST_F(PlayerTest, TheEndOfAFileWithoutContinuousPlayStops) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    player.PlayButton();
    service.EndOfFile();
    player.PlayerTick();
    // A stopped device found by a tick counts as the end of the file, so the player closes it.
    EXPECT_FALSE(service.IsOpen());
    EXPECT_EQ(view.status, QStringLiteral("停止： a.mp3"));
    EXPECT_EQ(view.picture, PlayerPicture::Play);
    EXPECT_EQ(view.timerInterval, 0);
    EXPECT_TRUE(player.PlayingPath().isEmpty());
    // The closed device reads position 0; the length stays after the slash.
    EXPECT_EQ(view.sliderValue, 0);
    EXPECT_EQ(view.timeText, QStringLiteral("00:00 / 01:24"));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PlayerTest, RepeatRestartsTheFileAndWinsOverContinuousPlay) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    Add(QStringLiteral("b.mid"), QStringLiteral("MIDI"), 3000);
    // Runs with continuous play off and on: with it on, b.mid would be next, so staying on a.mp3
    // proves that repeat is looked at first.
    for (qint16 allPlay : {0, 1}) {
        settings.AllPlay = allPlay;
        view.repeat = true;
        Click(1);
        // Stops before it starts, so the second round begins afresh although a.mp3 is still
        // playing from the first.
        player.ListPlay();
        service.EndOfFile();
        service.TakeCommands();
        const QString slider = QString::number(view.sliderValue);
        player.PlayerTick();
        // The repeat reuses the open device: seek to the start and play, with no Close or Open.
        EXPECT_EQ(service.TakeCommands(),
                  (Commands{QStringLiteral("status MCI mode"), QStringLiteral("Seek MCI to Start"),
                            QStringLiteral("Play MCI")}));
        ExpectPlaying(QStringLiteral("a.mp3"));
        EXPECT_EQ(QString::number(view.sliderValue), slider);  // nothing else happens in this tick
    }
}

TEST_F(PlayerTest, ContinuousPlaySkipsWhatItCannotPlayAndWrapsAround) {
    settings.AllPlay = 1;
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    Add(QStringLiteral("notes.txt"), QStringLiteral("txt"));
    Add(QStringLiteral("b.mid"), QStringLiteral("MIDI"), 3000);
    player.PlayButton();

    service.EndOfFile();
    // The search goes on from row 1, passes over the text file in row 2 and starts row 3.
    player.PlayerTick();
    ExpectPlaying(QStringLiteral("b.mid"));
    // The chosen path moves along with the search, so the play button and the panel speak of the
    // same file.
    EXPECT_EQ(player.SelectedMediaPath(), Path(QStringLiteral("b.mid")));
    EXPECT_EQ(view.sliderMaximum, 3000);

    // Row 3 is the last, so the search has to wrap around to row 1.
    service.EndOfFile();
    player.PlayerTick();
    ExpectPlaying(QStringLiteral("a.mp3"));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(PlayerTest, ContinuousPlayWithOneMediaItemPlaysItAgain) {
    settings.AllPlay = 1;
    Add(QStringLiteral("notes.txt"), QStringLiteral("txt"));
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    player.PlayButton();
    service.EndOfFile();
    // The search passes the text file and comes back to the row it began from, which must count as
    // a find and not as the end of the search.
    player.PlayerTick();
    ExpectPlaying(QStringLiteral("a.mp3"));
}

// The file that ended left the list while it played, and nothing playable is left: the player stops
// as without continuous play instead of searching for ever.
TEST_F(PlayerTest, ContinuousPlayWithNothingLeftToPlayStops) {
    settings.AllPlay = 1;
    Add(QStringLiteral("notes.txt"), QStringLiteral("txt"));
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    player.PlayButton();
    // Row 2 is the playing file itself, so the search can neither start from its row nor come back
    // to it.
    list.Remove(2);
    service.EndOfFile();
    player.PlayerTick();
    EXPECT_FALSE(service.IsOpen());
    EXPECT_EQ(view.status, QStringLiteral("停止： a.mp3"));
    EXPECT_EQ(view.picture, PlayerPicture::Play);
    EXPECT_EQ(view.timerInterval, 0);
    EXPECT_TRUE(player.PlayingPath().isEmpty());
    // Bounds the search: with one unplayable item left it has to give up after a few pauses for
    // events.
    EXPECT_LE(ui.pumps, 3);

    // And with an empty list.
    Click(Add(QStringLiteral("b.mp3"), QStringLiteral("MP3"), 1000));
    player.PlayButton();
    // No row at all is left, so the search must end without reading an item.
    list.RemoveAll();
    service.EndOfFile();
    player.PlayerTick();
    EXPECT_EQ(view.status, QStringLiteral("停止： b.mp3"));
}

TEST_F(PlayerTest, TheSearchSurvivesAListThatShrinksWhileItWaits) {
    settings.AllPlay = 1;
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    for (int i = 0; i < 5; ++i) Add(QStringLiteral("n%1.txt").arg(i), QStringLiteral("txt"));
    Add(QStringLiteral("b.mid"), QStringLiteral("MIDI"), 3000);
    player.PlayButton();
    service.EndOfFile();
    // Every pause for events removes the last item, the MIDI file first.
    ui.onPump = [this] {
        // The guard keeps row 1, so the search still has a.mp3 to come back to after the rows it
        // was heading for have vanished.
        if (list.Count() > 1) list.Remove(list.Count());
    };
    player.PlayerTick();
    ui.onPump = nullptr;
    ExpectPlaying(QStringLiteral("a.mp3"));
}

TEST_F(PlayerTest, ContinuousPlayIntoAnUnplayableFileShowsTheFailure) {
    settings.AllPlay = 1;
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    // Its kind is one the player plays, so the search picks it; that the service cannot open it
    // shows only at the start. The start then fails with the box rather than moving on to another
    // row.
    Add(QStringLiteral("broken.mid"), QStringLiteral("MIDI"));
    player.PlayButton();
    service.EndOfFile();
    player.PlayerTick();
    ExpectStartFailure();
}

TEST_F(PlayerTest, AStopClickedWhileTheTickWaitsEndsTheTick) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    player.PlayButton();
    // The click arrives while the tick lets events run, so the device is already closed when the
    // tick continues.
    ui.onPump = [this] { player.StopButton(); };
    player.PlayerTick();
    // The stop wrote this text. A length after the slash would show that the tick went on and
    // overwrote it.
    EXPECT_EQ(view.timeText, QStringLiteral("00:00 / 00:00"));
    EXPECT_EQ(view.status, QStringLiteral("停止： a.mp3"));
}

TEST_F(PlayerTest, AnErrorDuringATickPutsThePlayerBackToIdleSilently) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    player.PlayButton();
    service.throwOn = QStringLiteral("status mci position");
    player.PlayerTick();
    EXPECT_FALSE(service.IsOpen());
    EXPECT_EQ(view.status, QStringLiteral("プレイヤー待機中..."));
    EXPECT_EQ(view.picture, PlayerPicture::Play);
    EXPECT_EQ(view.sliderValue, 0);
    EXPECT_EQ(view.timeText, QStringLiteral("00:00 / 00:00"));
    EXPECT_EQ(view.timerInterval, 0);
    EXPECT_TRUE(player.PlayingPath().isEmpty());
    // Unlike a failed start, an error in a tick shows no box.
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PlayerTest, TheEndIsNotActedUponWhileTheSliderIsHeld) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    player.PlayButton();
    // From here until the release the slider belongs to the user, so ticks must not move it.
    player.SliderPressed();
    view.sliderValue = 30000;
    service.EndOfFile();
    player.PlayerTick();
    EXPECT_TRUE(service.IsOpen());
    EXPECT_EQ(view.sliderValue, 30000);
    // The label still follows the device, which stands at its end of 83500, while the slider keeps
    // the user's 30000.
    EXPECT_EQ(view.timeText, QStringLiteral("01:24 / 01:24"));
    EXPECT_EQ(view.status, QStringLiteral("再生中： a.mp3"));

    // The device stopped at the end: the release seeks and shows the slider's place ...
    service.TakeCommands();
    player.SliderReleased();
    EXPECT_FALSE(player.SliderHeld());
    // No Play follows the seek, because the device was not playing when the slider was let go.
    EXPECT_EQ(service.TakeCommands(),
              (Commands{QStringLiteral("status MCI mode"), QStringLiteral("set MCI time format milliseconds"),
                        QStringLiteral("seek MCI to 30000")}));
    EXPECT_EQ(view.timeText, QStringLiteral("00:30 / 01:24"));
    // ... and the next tick finds the device stopped and ends the file.
    player.PlayerTick();
    EXPECT_EQ(view.status, QStringLiteral("停止： a.mp3"));
}

TEST_F(PlayerTest, ReleasingTheSliderWhilePlayingSeeksAndPlaysOn) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    player.PlayButton();
    player.SliderPressed();
    view.sliderValue = 40000;
    service.TakeCommands();
    player.SliderReleased();
    // The seek stops the device, so Play has to be sent again; the mode is asked before the seek,
    // while it still says "playing".
    EXPECT_EQ(service.TakeCommands(),
              (Commands{QStringLiteral("status MCI mode"), QStringLiteral("set MCI time format milliseconds"),
                        QStringLiteral("seek MCI to 40000"), QStringLiteral("Play MCI")}));
    ExpectPlaying(QStringLiteral("a.mp3"));
    EXPECT_EQ(service.Find(QStringLiteral("MCI"))->position, 40000);
}

// The seek leaves the paused device stopped; the next play takes the start branch, whose open fails
// on the device still open, and that device plays on from the new place.
TEST_F(PlayerTest, DraggingWhilePausedMovesThePlaceAndPlayResumesThere) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    player.PlayButton();
    player.PlayButton();
    player.SliderPressed();
    view.sliderValue = 50000;
    player.SliderReleased();
    // The device says "stopped" while the panel says paused, so the device's mode alone does not
    // tell whether a file is still held.
    EXPECT_EQ(Mode(), QStringLiteral("stopped"));
    EXPECT_EQ(service.Find(QStringLiteral("MCI"))->position, 50000);
    EXPECT_EQ(view.status, QStringLiteral("一時停止： a.mp3"));

    // Meanwhile another row was clicked; the file in the device is still the one that plays.
    Click(Add(QStringLiteral("b.mp3"), QStringLiteral("MP3"), 1000));
    player.PlayButton();
    // The failed open must stay silent here, since there is a device to go on with.
    EXPECT_TRUE(ui.boxes.empty());
    ExpectPlaying(QStringLiteral("a.mp3"));
    EXPECT_EQ(service.Find(QStringLiteral("MCI"))->path, Path(QStringLiteral("a.mp3")));
    EXPECT_EQ(service.Find(QStringLiteral("MCI"))->position, 50000);
}

TEST_F(PlayerTest, AMovedPausedFileStillStopsAndIsReleased) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    // Both ways out are tried on a device that reports "stopped" but is still open; treating it as
    // idle would leave the file held.
    for (bool release : {false, true}) {
        player.PlayButton();
        player.PlayButton();
        player.SliderPressed();
        view.sliderValue = 50000;
        player.SliderReleased();
        if (release)
            player.ReleasePlayerFile(Path(QStringLiteral("a.mp3")));
        else
            player.StopButton();
        EXPECT_FALSE(service.IsOpen());
        EXPECT_EQ(view.status,
                  release ? QStringLiteral("プレイヤー待機中...") : QStringLiteral("停止： a.mp3"));
        Click(1);
    }
}

TEST_F(PlayerTest, ReleaseActsOnlyForThePlayingFile) {
    const ItemIndex a = Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500);
    const ItemIndex b = Add(QStringLiteral("b.mp3"), QStringLiteral("MP3"), 1000);
    Click(a);
    player.PlayButton();
    Click(b);
    service.TakeCommands();
    // b.mp3 is chosen but not playing. Release goes by the playing path, so neither the device nor
    // the choice changes.
    player.ReleasePlayerFile(Path(QStringLiteral("b.mp3")));
    EXPECT_TRUE(service.TakeCommands().empty());
    EXPECT_EQ(player.SelectedMediaPath(), Path(QStringLiteral("b.mp3")));
    ExpectPlaying(QStringLiteral("a.mp3"));

    player.ReleasePlayerFile(Path(QStringLiteral("a.mp3")));
    EXPECT_FALSE(service.IsOpen());
    // Releasing the playing file also drops the chosen path, even though that was b.mp3.
    EXPECT_TRUE(player.SelectedMediaPath().isEmpty());
    EXPECT_TRUE(player.PlayingPath().isEmpty());
    EXPECT_EQ(view.status, QStringLiteral("プレイヤー待機中..."));
    EXPECT_EQ(view.sliderValue, 0);
    EXPECT_EQ(view.timeText, QStringLiteral("00:00 / 00:00"));

    // Nothing plays now: a release of a listed file changes nothing.
    Click(b);
    player.ReleasePlayerFile(Path(QStringLiteral("b.mp3")));
    EXPECT_EQ(view.status, QStringLiteral("選択： b.mp3"));
    EXPECT_EQ(player.SelectedMediaPath(), Path(QStringLiteral("b.mp3")));
}

TEST_F(PlayerTest, ResetStopsAndForgetsTheSelection) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    // With nothing playing the reset still clears the chosen path and the selection line.
    player.ResetPlayer();
    EXPECT_EQ(view.status, QStringLiteral("プレイヤー待機中..."));
    EXPECT_TRUE(player.SelectedMediaPath().isEmpty());
    Click(1);
    player.PlayButton();
    player.ResetPlayer();
    EXPECT_FALSE(service.IsOpen());
    EXPECT_EQ(view.status, QStringLiteral("プレイヤー待機中..."));
    EXPECT_TRUE(player.SelectedMediaPath().isEmpty());
    EXPECT_TRUE(player.PlayingPath().isEmpty());
}

TEST_F(PlayerTest, ShowSelectionNamesTheSelectionUnlessTheFileIsBusy) {
    struct Case {
        QString status;
        bool replaced;
    };
    const Case cases[] = {
        {QStringLiteral("停止： x.mp3"), true},      {QStringLiteral("プレイヤー待機中..."), true},
        {QStringLiteral("選択： x.mp3"), true},      {QStringLiteral("再生中： x.mp3"), false},
        {QStringLiteral("一時停止： x.mp3"), false}, {QStringLiteral("読み込み中... x.mp3"), false},
    };
    // Neither a list row nor a file on the disk stands behind this path; the panel needs just the
    // name after the last slash.
    player.SetSelectedMediaPath(QStringLiteral("/music/曲.mp3"));
    for (const Case& c : cases) {
        // The decision rests on the text the panel shows: the player is idle in all six cases, yet
        // the playing, paused and loading lines stay.
        view.status = c.status;
        player.ShowSelection();
        EXPECT_EQ(view.status, c.replaced ? QStringLiteral("選択： 曲.mp3") : c.status)
            << c.status.toStdString();
    }
}

TEST_F(PlayerTest, DoubleClickPlaysMediaAfreshAndOpensOtherFiles) {
    Click(Add(QStringLiteral("a.mp3"), QStringLiteral("MP3"), 83500));
    player.PlayButton();
    service.SetPosition(20000);
    player.ListDoubleClick();
    ExpectPlaying(QStringLiteral("a.mp3"));
    // Back from 20000 to 0, so the double click started the file anew instead of pausing it.
    EXPECT_EQ(service.Find(QStringLiteral("MCI"))->position, 0);

    Click(Add(QStringLiteral("page.html"), QStringLiteral("HTML")));
    player.ListDoubleClick();
    EXPECT_EQ(view.openedWithProgram, std::vector<QString>{Path(QStringLiteral("page.html"))});
    ExpectPlaying(QStringLiteral("a.mp3"));

    // The list's play command stops first, whatever the kind.
    player.ListPlay();
    // The page opened a second time, but the music has stopped, which the double click above did
    // not do.
    EXPECT_EQ(view.openedWithProgram.size(), 2u);
    EXPECT_FALSE(service.IsOpen());
    EXPECT_EQ(view.status, QStringLiteral("停止： a.mp3"));
}

TEST_F(PlayerTest, MovieWindowCommands) {
    Click(Add(QStringLiteral("clip.avi"), QStringLiteral("AVI"), 90000, QStringLiteral("0 0 320 240")));
    player.PlayButton();
    // The caption names what the command will do, not the present state: pause while playing, play
    // while paused.
    EXPECT_EQ(player.MoviePlayCaption(), QStringLiteral("一時停止(&P)"));
    player.MovieTogglePlay();
    EXPECT_EQ(Mode(), QStringLiteral("paused"));
    EXPECT_EQ(view.status, QStringLiteral("一時停止： clip.avi"));
    EXPECT_EQ(view.picture, PlayerPicture::Play);
    EXPECT_EQ(view.timerInterval, 0);
    EXPECT_EQ(player.MoviePlayCaption(), QStringLiteral("再生(&P)"));
    player.MovieTogglePlay();
    ExpectPlaying(QStringLiteral("clip.avi"));

    // Its slider: playing seeks and plays on, paused seeks, otherwise the main slider follows.
    player.SliderPressed();
    // Ends the hold begun by SliderPressed, just as the main slider's release does.
    player.MovieSliderReleased(10000);
    EXPECT_FALSE(player.SliderHeld());
    EXPECT_EQ(Mode(), QStringLiteral("playing"));
    EXPECT_EQ(service.Find(QStringLiteral("MCI"))->position, 10000);
    player.MovieTogglePlay();
    // The device was paused, so the seek leaves it stopped at the new place without a Play.
    player.MovieSliderReleased(20000);
    EXPECT_EQ(Mode(), QStringLiteral("stopped"));
    EXPECT_EQ(service.Find(QStringLiteral("MCI"))->position, 20000);
    // The mode is "stopped" after the last seek, which leads to the third case. The 1 makes the
    // change to 30000 visible.
    view.sliderValue = 1;
    player.MovieSliderReleased(30000);
    EXPECT_EQ(view.sliderValue, 30000);
}

TEST_F(PlayerTest, ClosingTheMovieWindowDuringPlaybackStopsThePanel) {
    Click(Add(QStringLiteral("clip.avi"), QStringLiteral("AVI"), 90000, QStringLiteral("0 0 320 240")));
    player.PlayButton();
    view.sliderValue = 5000;
    // Reaches the player through onMovieClosing, as when the user closes the window, with no click
    // on stop.
    view.CloseMovieWindow();
    EXPECT_FALSE(service.IsOpen());
    EXPECT_EQ(view.status, QStringLiteral("停止： clip.avi"));
    EXPECT_EQ(view.picture, PlayerPicture::Play);
    EXPECT_EQ(view.timerInterval, 0);
    EXPECT_EQ(view.sliderValue, 0);
    EXPECT_EQ(view.timeText, QStringLiteral("00:00 / 00:00"));

    // Closed in any other mode, it changes nothing.
    Click(1);
    service.TakeCommands();
    // No device is open now, so the mode query is the single command and the selection line stays.
    player.MovieWindowClosing();
    EXPECT_EQ(service.TakeCommands(), Commands{QStringLiteral("status MCI mode")});
    EXPECT_EQ(view.status, QStringLiteral("選択： clip.avi"));
}

TEST_F(PlayerTest, ShutdownClosesEveryDevice) {
    player.Shutdown();
    // The player's own alias goes first, then whatever else is open. Both commands are sent even
    // though nothing was ever opened.
    EXPECT_EQ(service.commands, (Commands{QStringLiteral("Close MCI"), QStringLiteral("close all")}));
}

}  // namespace
