// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "Controls.h"
#include "RecordingQtInteraction.h"
#include "SettingsFileText.h"
#include "app/Application.h"
#include "app/MainLifecycle.h"
#include "app/SingleInstance.h"
#include "settings/basINIControl.h"
#include "ui/frmMain.h"

namespace saffrel {

using test::RecordingQtInteraction;
using namespace test;

// Takes the application through start, use and close against a real settings file, and checks what
// is read, shown and written back. A typical test writes the file's text, builds an Application on
// a recording interaction, calls RunStartupSequence, looks at the window, the session and the
// recorded message boxes, then closes the window and reads the file again. The file is the shared
// state: init() removes it and points the environment to it, so a test has to write its seed
// before the start-up call. The last test leaves the settings aside and lets two SingleInstance
// objects talk to each other.
class TestMainLifecycle : public QObject {
    Q_OBJECT
  private:
    // Shared by all the tests; only the settings file is removed between them, so other files stay
    // until the end of the run.
    QTemporaryDir dir_;
    QString ini_;

  private slots:
    void init() {
        QVERIFY(dir_.isValid());
        ini_ = dir_.filePath(QStringLiteral("saffrel.ini"));
        // A missing file is no error here: remove() just returns false.
        QFile::remove(ini_);
        qputenv("SAFFREL_SETTINGS", QFile::encodeName(ini_));
        // A path that cannot be loaded makes RegexAvailable false whatever the machine has
        // installed.
        qputenv("SAFFREL_REGEX_LIBRARY", QByteArrayLiteral("/nonexistent/libpcre2-8.so.0"));
    }

    // Without a settings file the start uses the built-in values and creates no file; closing the
    // window is what writes it.
    void startsWithDefaultsAndWritesEveryKeyAtClose() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        QVERIFY(RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
        QVERIFY(ui.scripted.boxes.empty());
        const int tpp = w.TwipsPerPixel();
        // The window sits on whole pixels, so its size may miss the twip value by less than one
        // pixel. At 15 twips per pixel, 9520 becomes 634 pixels, or 9510 twips, which is 10 off.
        QVERIFY(qAbs(w.OuterGeometryTwips().width() - 9520) < tpp);
        QVERIFY(qAbs(w.OuterGeometryTwips().height() - 6655) < tpp);
        const std::array<int, 6> widths = {1800, 1800, 1800, 660, 900, 2300};
        // The array counts from 0 and the settings keys from 1: index 3, 660 twips, is Col4_Width.
        for (size_t c = 0; c < widths.size(); ++c) QVERIFY(qAbs(w.ColumnWidthsTwips()[c] - widths[c]) < tpp);
        QCOMPARE(w.PanelText(1), QStringLiteral("手動適応モード"));
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The keyboard starts in the list, not in the read-only path box above it.
        QCOMPARE(QApplication::focusWidget(), Control<QTreeView>(w, "lvwFiles"));
        QVERIFY(!w.IsFront());
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!w.session().RegexAvailable);
        // Has to be checked before the close, which writes the file.
        QVERIFY(!QFile::exists(ini_));

        w.close();
        const QByteArray file = ReadAll(ini_);
        // List comparison covers the order of the keys as well as their names.
        QCOMPARE(
            KeysOf(file, QStringLiteral("System")),
            QStringList({QStringLiteral("DirPath"), QStringLiteral("MovePath"), QStringLiteral("LoadTime"),
                         QStringLiteral("Msgbox"), QStringLiteral("Front")}));
        // Top, Left, WindowHeight, WindowWidth and the six column widths.
        QCOMPARE(KeysOf(file, QStringLiteral("Window")).size(), 10);
        QCOMPARE(KeysOf(file, QStringLiteral("Player")),
                 QStringList({QStringLiteral("Repeat"), QStringLiteral("AllPlay")}));
        // AutoUpdate is not among the keys written here; switching the mode on its panel stores
        // that one.
        QCOMPARE(KeysOf(file, QStringLiteral("Update")),
                 QStringList({QStringLiteral("ErrSkip"), QStringLiteral("UpdateErrChk"),
                              QStringLiteral("UpdateRemChk")}));
        QCOMPARE(ValueOf(file, QStringLiteral("Window"), QStringLiteral("Col4_Width")),
                 QStringLiteral("660"));
        // Some settings are stored as the words True and False, others as 0 and 1 like RemainList
        // below; the file format has both.
        QCOMPARE(ValueOf(file, QStringLiteral("List"), QStringLiteral("DeltoTrashBox")),
                 QStringLiteral("True"));
        QCOMPARE(ValueOf(file, QStringLiteral("Find"), QStringLiteral("ExtMusicText")),
                 QStringLiteral("mid midi wav mp3 mpg mpeg avi"));
        QCOMPARE(ValueOf(file, QStringLiteral("System"), QStringLiteral("Front")), QStringLiteral("False"));
        QCOMPARE(ValueOf(file, QStringLiteral("Move"), QStringLiteral("RemainList")), QStringLiteral("1"));
        // A file without this section does not gain one at close.
        QVERIFY(!file.contains("[Extension]"));
    }

    void theExtensionSectionIsReadLastAndKept() {
        // The section stands first in the file on purpose, so the order of reading cannot come
        // from the order of the text.
        WriteAll(ini_, "[Extension]\nRenameFormat=[%track% ]%title%\nHistory=1\n[System]\nFront=true\n");
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        QVERIFY(RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
        QCOMPARE(w.session().settings.RenameFormat, QStringLiteral("[%track% ]%title%"));
        QCOMPARE(w.session().settings.History, qint16{1});
        // A key missing from the section takes its default and is no error.
        QCOMPARE(w.session().settings.ForwardPaths, qint16{0});
        w.close();
        const QByteArray file = ReadAll(ini_);
        QCOMPARE(ValueOf(file, QStringLiteral("Extension"), QStringLiteral("RenameFormat")),
                 QStringLiteral("[%track% ]%title%"));
        // Once the section is there, the close also writes keys the seed did not have.
        QCOMPARE(ValueOf(file, QStringLiteral("Extension"), QStringLiteral("ExtraFormats")),
                 QStringLiteral("0"));

        // A broken number there is a start-up failure like any other, after every other section was read.
        WriteAll(ini_, "[Extension]\nExtraFormats=99999\n[Update]\nErrSkip=1\n");
        RecordingQtInteraction ui2;
        Application app2(ui2);
        // 99999 consists of digits only but is above 32767, the largest value a qint16 holds.
        QVERIFY(!RunStartupSequence(app2, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
        QCOMPARE(ui2.scripted.boxes.size(), size_t{1});
        // [Update] stands after the broken section in the file, yet its value has arrived, which
        // shows that it was read first.
        QCOMPARE(app2.window().session().settings.ErrSkip, qint16{1});
    }

    // Reading stops at the first bad value. What was read before it is kept, and that value and
    // everything read after it go back to defaults in the rewritten file, good values included.
    void brokenValueShowsTheErrorAndRepairsWithDefaultsFromThereOn() {
        // ErrSkip comes before the break, LoadChk is the break, and the two keys after it are
        // readable but differ from their defaults, so a reset shows.
        WriteAll(ini_,
                 "[Update]\r\nErrSkip=1\r\n[List]\r\nLoadChk=abc\r\nDeltoTrashBox=False\r\n"
                 "[Find]\r\nExtHTMLText=xyz\r\n");
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        QVERIFY(!RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
        QCOMPARE(ui.scripted.boxes.size(), size_t{1});
        const test::RecordedBox& box = ui.scripted.boxes.front();
        QCOMPARE(box.title, QStringLiteral("初期化エラー"));
        QCOMPARE(box.icon, MsgIcon::Critical);
        QCOMPARE(box.buttons, MsgButtons::Ok);
        QCOMPARE(box.prompt,
                 QStringLiteral("設定ファイルが壊れている可能性があります\r\n再度起動してください\r\n"
                                "それでも初期化エラーが出る場合はヘルプを参照してください"));
        // A failed start leaves the window hidden.
        QVERIFY(!w.isVisible());
        const QByteArray file = ReadAll(ini_);
        // Read before the break, so the 1 from the seed survives.
        QCOMPARE(ValueOf(file, QStringLiteral("Update"), QStringLiteral("ErrSkip")), QStringLiteral("1"));
        QCOMPARE(ValueOf(file, QStringLiteral("List"), QStringLiteral("LoadChk")), QStringLiteral("1"));
        // The seed's False was valid, but it comes after LoadChk and so turns back into the
        // default True.
        QCOMPARE(ValueOf(file, QStringLiteral("List"), QStringLiteral("DeltoTrashBox")),
                 QStringLiteral("True"));
        QCOMPARE(ValueOf(file, QStringLiteral("Find"), QStringLiteral("ExtHTMLText")),
                 QStringLiteral("htm html"));

        // The repaired file starts cleanly.
        RecordingQtInteraction ui2;
        Application app2(ui2);
        frmMain& w2 = app2.window();
        // The second start reads the file the first one repaired, so no box may appear this time.
        QVERIFY(RunStartupSequence(app2, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
        QVERIFY(ui2.scripted.boxes.empty());
        QCOMPARE(w2.session().settings.ErrSkip, qint16{1});
    }

    // A sparse file just over the limit: refused like a broken one, and left exactly as it was.
    void settingsFileOverTheLimitIsAStartupFailureAndStaysAsItWas() {
        const QByteArray head = "[Update]\r\nErrSkip=1\r\n";
        WriteAll(ini_, head);
        // One byte over, the smallest size that has to be refused.
        const qint64 size = static_cast<qint64>(kIniByteLimit) + 1;
        // Growing the file by resize() spares the test from writing out that many bytes.
        QVERIFY(QFile::resize(ini_, size));
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        QVERIFY(!RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
        QCOMPARE(ui.scripted.boxes.size(), size_t{1});
        QCOMPARE(ui.scripted.boxes.front().title, QStringLiteral("初期化エラー"));
        QVERIFY(!w.isVisible());
        // Unlike a broken value, an oversized file is not repaired: neither its length nor its
        // first bytes may change.
        QCOMPARE(QFileInfo(ini_).size(), size);
        QFile file(ini_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(head.size()), head);
    }

    // A window stored off the screen, or larger than it, opens on the screen's available area and
    // writes back where it is; the largest numbers of the file overflow nothing on the way.
    void aWindowStoredOffTheScreenOpensOnItAndWritesBackWhereItIs() {
        // The first seed lies too far right and above the top edge, the second has the largest int
        // everywhere, and the third has the smallest int for the position and leaves the size to
        // the defaults.
        const QByteArray seeds[] = {
            "[Window]\nTop=-300\nLeft=60000\nWindowHeight=7000\nWindowWidth=10000\n",
            "[Window]\nTop=2147483647\nLeft=2147483647\nWindowHeight=2147483647\nWindowWidth=2147483647\n",
            "[Window]\nTop=-2147483648\nLeft=-2147483648\n",
        };
        for (const QByteArray& seed : seeds) {
            WriteAll(ini_, seed);
            RecordingQtInteraction ui;
            Application app(ui);
            frmMain& w = app.window();
            QVERIFY(RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
            // The frame around the window is known only once the window system has shown it.
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            const QRect area = w.screen()->availableGeometry();
            // The frame geometry includes the title bar, so that has to be on the screen too.
            QVERIFY2(area.contains(w.frameGeometry()), seed.constData());
            w.close();
            const QByteArray file = ReadAll(ini_);
            const int tpp = w.TwipsPerPixel();
            // The stored twips are turned back into pixels by whole-number division, which drops
            // any remainder.
            const QRect stored(
                ValueOf(file, QStringLiteral("Window"), QStringLiteral("Left")).toInt() / tpp,
                ValueOf(file, QStringLiteral("Window"), QStringLiteral("Top")).toInt() / tpp,
                ValueOf(file, QStringLiteral("Window"), QStringLiteral("WindowWidth")).toInt() / tpp,
                ValueOf(file, QStringLiteral("Window"), QStringLiteral("WindowHeight")).toInt() / tpp);
            // One pixel of slack on each side takes up the rounding between twips and pixels.
            QVERIFY2(area.adjusted(-1, -1, 1, 1).contains(stored), file.constData());
        }
    }

    // A number that parses can still be refused: a negative width counts as broken, and the
    // rewritten file has a positive one.
    void negativeWidthIsAStartupFailure() {
        WriteAll(ini_, "[Window]\nWindowWidth=-5\n");
        RecordingQtInteraction ui;
        Application app(ui);
        QVERIFY(!RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
        QCOMPARE(ui.scripted.boxes.size(), size_t{1});
        QVERIFY(ValueOf(ReadAll(ini_), QStringLiteral("Window"), QStringLiteral("WindowWidth")).toInt() > 0);
    }

    // Pixels cannot hold most twip values; a window nobody moved or resized, with columns nobody
    // widened, writes back exactly what it read, start after start, and a start without settings
    // stores the built-in sizes.
    void geometryRoundTripsExactlyThroughTheSettings() {
        // The second case uses values that are mostly not multiples of a pixel, and also a width
        // of one twip and a width of zero. At 15 twips per pixel, 7001 would come back as 466
        // pixels, or 6990, if the pixels were what is stored.
        const struct {
            const char* seed;
            const char* height;
            const char* width;
            const char* columns;
        } cases[] = {
            {"", "6655", "9520", "1800 1800 1800 660 900 2300"},
            {"[Window]\nTop=2003\nLeft=1507\nWindowHeight=7001\nWindowWidth=10003\nCol1_Width=1801\n"
             "Col2_Width=1507\nCol3_Width=1\nCol4_Width=667\nCol5_Width=0\nCol6_Width=2300\n",
             "7001", "10003", "1801 1507 1 667 0 2300"},
        };
        for (const auto& c : cases) {
            QFile::remove(ini_);
            // An empty seed means no file at all, not an empty file.
            if (*c.seed) WriteAll(ini_, c.seed);
            QString first;
            // Each start reads what the one before it wrote, so a rounding loss would show, and
            // grow, from start to start.
            for (int start = 1; start <= 3; ++start) {
                RecordingQtInteraction ui;
                Application app(ui);
                frmMain& w = app.window();
                QVERIFY(RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
                QVERIFY(QTest::qWaitForWindowExposed(&w));
                w.close();
                const QByteArray file = ReadAll(ini_);
                QCOMPARE(ValueOf(file, QStringLiteral("Window"), QStringLiteral("WindowHeight")),
                         QLatin1String(c.height));
                QCOMPARE(ValueOf(file, QStringLiteral("Window"), QStringLiteral("WindowWidth")),
                         QLatin1String(c.width));
                const QString place = ValueOf(file, QStringLiteral("Window"), QStringLiteral("Top")) +
                                      QLatin1Char(' ') +
                                      ValueOf(file, QStringLiteral("Window"), QStringLiteral("Left"));
                QStringList columns;
                for (int column = 1; column <= 6; ++column)
                    columns << ValueOf(file, QStringLiteral("Window"),
                                       QStringLiteral("Col%1_Width").arg(column));
                QCOMPARE(columns.join(QLatin1Char(' ')), QLatin1String(c.columns));
                // Without a seed the position is not known beforehand; it only has to stay where
                // the first start put it.
                if (*c.seed) QCOMPARE(place, QStringLiteral("2003 1507"));
                if (start == 1) first = place;
                QCOMPARE(place, first);
            }
        }
    }

    // Both columns start from 1801, so the one left alone shows that a change to its neighbour
    // does not round it.
    void aColumnTheUserWidenedStoresItsPixels() {
        WriteAll(ini_, "[Window]\nCol1_Width=1801\nCol2_Width=1801\n");
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        QVERIFY(RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
        // View column 0 is Col1 in the file. Setting the width in code stands in for the user's
        // drag.
        Control<QTreeView>(w, "lvwFiles")->setColumnWidth(0, 200);
        w.close();
        const QByteArray file = ReadAll(ini_);
        // The new width is an exact number of pixels: at 15 twips per pixel, 200 pixels are stored
        // as 3000.
        QCOMPARE(ValueOf(file, QStringLiteral("Window"), QStringLiteral("Col1_Width")),
                 QString::number(200 * w.TwipsPerPixel()));
        QCOMPARE(ValueOf(file, QStringLiteral("Window"), QStringLiteral("Col2_Width")),
                 QStringLiteral("1801"));
    }

    // The columns are read in order and the third one fails. The first two keep 2400 and 1500, the
    // third gets its default 1800, and the fourth goes back to 660 although its 3000 was valid.
    void columnsReadBeforeABrokenWidthKeepTheirValues() {
        WriteAll(ini_, "[Window]\nCol1_Width=2400\nCol2_Width=1500\nCol3_Width=-1\nCol4_Width=3000\n");
        RecordingQtInteraction ui;
        Application app(ui);
        QVERIFY(!RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
        const QByteArray file = ReadAll(ini_);
        QCOMPARE(ValueOf(file, QStringLiteral("Window"), QStringLiteral("Col1_Width")),
                 QStringLiteral("2400"));
        QCOMPARE(ValueOf(file, QStringLiteral("Window"), QStringLiteral("Col2_Width")),
                 QStringLiteral("1500"));
        QCOMPARE(ValueOf(file, QStringLiteral("Window"), QStringLiteral("Col3_Width")),
                 QStringLiteral("1800"));
        QCOMPARE(ValueOf(file, QStringLiteral("Window"), QStringLiteral("Col4_Width")),
                 QStringLiteral("660"));
    }

    void frontIsRestored() {
        WriteAll(ini_, "[System]\nFront=true\n");
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        QVERIFY(RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
        // The window's own state and the flag Qt acts on are separate, so both are checked.
        QVERIFY(w.IsFront());
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void restoreDefaultsDeletesTheFileAndWritesNothing() {
        WriteAll(ini_, "[Update]\nErrSkip=1\n");
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        QVERIFY(RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
        // The answer has to be queued before the call, which asks its question and acts on the
        // reply before it returns.
        ui.scripted.Answer(MsgAnswer::No);
        w.RestoreDefaultsAndExit();
        QCOMPARE(ui.scripted.boxes.back().prompt, QStringLiteral("設定をすべてデフォルトに戻して終了します"));
        QCOMPARE(ui.scripted.boxes.back().title, QStringLiteral("設定をデフォルトに戻して終了"));
        // Answering No changes nothing: the file stays and the window stays open.
        QVERIFY(QFile::exists(ini_));
        QVERIFY(w.isVisible());
        ui.scripted.Answer(MsgAnswer::Yes);
        w.RestoreDefaultsAndExit();
        // An ordinary close writes the settings; this way out must not, or the deleted file would
        // be back.
        QVERIFY(!QFile::exists(ini_));
        QVERIFY(!w.isVisible());
    }

    void restoreDefaultsWithoutConfirmations() {
        // With Msgbox=1 the question is skipped, so no answer is queued and no box may be
        // recorded.
        WriteAll(ini_, "[System]\nMsgbox=1\n");
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        QVERIFY(RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
        w.RestoreDefaultsAndExit();
        QVERIFY(ui.scripted.boxes.empty());
        QVERIFY(!QFile::exists(ini_));
    }

    // The start is in manual mode, so one double click on panel 1 switches to automatic.
    void doubleClickOnModePanelSwitchesAndStores() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        QVERIFY(RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
        QTest::mouseDClick(Panel(w, 2), Qt::LeftButton);  // the player panel: nothing
        QVERIFY(ui.scripted.boxes.empty());
        QTest::mouseDClick(Panel(w, 1), Qt::LeftButton);
        QCOMPARE(w.PanelText(1), QStringLiteral("自動適応モード"));
        QCOMPARE(ui.scripted.boxes.back().prompt, QStringLiteral("自動適応モードが有効になりました"));
        // The window is still open here, so the mode was stored at the switch and not at close.
        QCOMPARE(ValueOf(ReadAll(ini_), QStringLiteral("Update"), QStringLiteral("AutoUpdate")),
                 QStringLiteral("1"));
        QCOMPARE(w.session().settings.AutoUpdate, qint16{1});
    }

    // Of the three files c.txt does not pass the filter, which leaves 2; the path that does not
    // exist adds nothing and shows no box.
    void commandLineFoldersAreLoadedAndMissingPathsAreSilent() {
        QDir(dir_.path()).mkpath(QStringLiteral("music"));
        for (const char* name : {"a.mp3", "b.mid", "c.txt"})
            WriteAll(dir_.filePath(QStringLiteral("music/") + QLatin1String(name)), "x");
        // Switched on in the file so that the check below can tell whether loading from the
        // command line leaves the setting alone.
        WriteAll(ini_, "[List]\nLoadRemove=1\n");
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        QVERIFY(RunStartupSequence(
            app, QStringLiteral("/opt/saffrel/bin/saffrel"),
            {dir_.filePath(QStringLiteral("music")), dir_.filePath(QStringLiteral("missing"))}));
        QVERIFY(ui.scripted.boxes.empty());
        QCOMPARE(w.session().list.Count(), 2);  // the default filter passes mp3 and mid
        QCOMPARE(w.session().settings.LoadRemove, qint16{1});
        QCOMPARE(w.PanelText(4), QStringLiteral("アイテム数：  2"));
    }

    // The folder named on the command line loads in the window the user sees: it is shown, and
    // the list has the keyboard, before the load lets the first window events run.
    void commandLineLoadRunsInTheShownWindow() {
        QDir(dir_.path()).mkpath(QStringLiteral("one"));
        WriteAll(dir_.filePath(QStringLiteral("one/a.mp3")), "x");
        // Records the state at the first pump only. Declared before the Application, it also
        // outlives it, which matters because the Application is built on a reference to it.
        struct WatchingPumps : RecordingQtInteraction {
            std::function<void()> onFirstPump;
            void PumpEvents() override {
                // exchange() empties the hook before the old function runs, so it fires once, even
                // if it led to another pump.
                if (onFirstPump) std::exchange(onFirstPump, nullptr)();
                RecordingQtInteraction::PumpEvents();
            }
        } ui;
        Application app(ui);
        frmMain& w = app.window();
        bool shownAtFirstPump = false;
        // Has to be set before the start-up call, as the load happens inside it.
        ui.onFirstPump = [&] { shownAtFirstPump = w.isVisible(); };
        QVERIFY(RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"),
                                   {dir_.filePath(QStringLiteral("one"))}));
        // An empty hook proves that a pump took place; without this check, a load that pumped no
        // events would look like a hidden window.
        QVERIFY(!ui.onFirstPump);
        QVERIFY(shownAtFirstPump);
        QCOMPARE(w.session().list.Count(), 1);
        // Qt reports a focus widget only for an active window, so this wait comes before the focus
        // check.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), Control<QTreeView>(w, "lvwFiles"));
    }

    // The setting decides about both the menu entry and the journal file, so both have to appear
    // or be absent together.
    void historyExistsOnlyWhileItIsSwitchedOn() {
        const QString journal = dir_.filePath(QStringLiteral("history.sqlite"));
        qputenv("SAFFREL_HISTORY", QFile::encodeName(journal));
        // Off has to come first: the journal made by the run with history on stays in the shared
        // folder and would fail the check that none exists.
        for (const bool on : {false, true}) {
            WriteAll(ini_, on ? QByteArray("[Extension]\nHistory=1\n") : QByteArray());
            RecordingQtInteraction ui;
            Application app(ui);
            frmMain& w = app.window();
            QVERIFY(RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
            QCOMPARE(w.findChild<QAction*>(QStringLiteral("mnuHistory")) != nullptr, on);
            QCOMPARE(QFile::exists(journal), on);
            QVERIFY(ui.scripted.boxes.empty());
            w.close();
        }
        // Keeps the journal path from reaching the tests that follow.
        qunsetenv("SAFFREL_HISTORY");
    }

    void secondStartRaisesTheRunningInstance() {
        // The process id keeps test runs that go on side by side from reaching each other's
        // instance.
        const QString name = QStringLiteral("saffrel-test-%1").arg(QCoreApplication::applicationPid());
        SingleInstance first(name);
        // The first instance has to listen before the second one tries to reach it.
        QVERIFY(first.Listen());
        QWidget window;
        window.show();
        window.showMinimized();
        first.SetMainWindow(&window);
        // Connected before the second instance calls, so the signal cannot be missed.
        QSignalSpy spy(&first, &SingleInstance::ActivationRequested);

        SingleInstance second(name);
        // True means that a running instance was reached, so the second start can give way to it.
        QVERIFY(second.NotifyRunningInstance());
        // Both instances live in this process, so the event loop has to run for the first one to
        // take the message.
        QTRY_COMPARE(spy.count(), 1);
        QVERIFY(!window.isMinimized());

        // With nobody listening the start goes on.
        SingleInstance lonely(name + QStringLiteral("-none"));
        QVERIFY(!lonely.NotifyRunningInstance({}, 200));
    }
};

}  // namespace saffrel

// Supplies main() with a QApplication, which the widgets in these tests need.
QTEST_MAIN(saffrel::TestMainLifecycle)
#include "qtest_MainLifecycle.moc"
