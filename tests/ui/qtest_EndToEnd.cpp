// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "Controls.h"
#include "RecordingQtInteraction.h"
#include "app/Application.h"
#include "app/MainLifecycle.h"
#include "support/ByteFiles.h"
#include "support/Id3Builder.h"
#include "ui/frmMain.h"

namespace saffrel {

using test::RecordingQtInteraction;
using namespace test;

// A user's road through the window: a folder from the command line, a row clicked, every rename name
// replaced by its title, and every item applied to the disk.
class TestEndToEnd : public QObject {
    Q_OBJECT
  private slots:
    // Each step starts from the state the one before left behind, and a failed check returns at
    // once, so the first failure reported is the one to look at.
    void loadRenameToTitlesAndApply() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The songs get a folder of their own, apart from the settings file, so that the listing
        // at the end holds nothing else.
        const QString music = dir.filePath(QStringLiteral("music"));
        QVERIFY(QDir().mkpath(music));
        qputenv("SAFFREL_SETTINGS", QFile::encodeName(dir.filePath(QStringLiteral("saffrel.ini"))));
        // The first extension is in upper case on purpose of the comparison at the end, which
        // expects .mp3 for all three files.
        const struct {
            const char* file;
            const char* title;
        } files[] = {{"01.MP3", "夜明けの歌"}, {"02.mp3", "Second Song"}, {"03.mp3", "Third"}};
        for (const auto& f : files) {
            // The title is stored as UTF-16 under encoding 1, which can hold the Japanese one; the
            // artist is plain text under encoding 0.
            test::Bytes tag = test::Id3v2Builder(3)
                                  .Text("TIT2", 1, test::Utf16(QString::fromUtf8(f.title), false, true))
                                  .Text("TPE1", 0, test::Ascii("Artist"))
                                  .Build();
            // Adds 100 bytes after the tag, so that the file does not end where its tag does.
            tag.resize(tag.size() + 100, std::byte{0x33});
            test::WriteFile(music + QLatin1Char('/') + QLatin1String(f.file), tag);
        }

        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        // Nothing here calls show(): the startup sequence has to bring the window up itself, or
        // the wait below fails.
        QVERIFY(RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {music}));
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Session& s = w.session();
        // The checked count equals the item count, so items loaded from the folder start out
        // checked.
        QCOMPARE(s.list.Count(), 3);
        QCOMPARE(w.PanelText(3), QStringLiteral("チェック数： 3"));
        QCOMPARE(w.PanelText(4), QStringLiteral("アイテム数：  3"));

        // A click on a row shows it in the detail area.
        const QModelIndex first = Control<QTreeView>(w, "lvwFiles")->model()->index(0, 1);
        // An item view takes its mouse events on the viewport, and visualRect() answers in the
        // viewport's coordinates, so the click goes there.
        QTest::mouseClick(Control<QTreeView>(w, "lvwFiles")->viewport(), Qt::LeftButton, {},
                          Control<QTreeView>(w, "lvwFiles")->visualRect(first).center());
        // Model rows count from 0 and list items from 1: row 0 is item 1.
        QCOMPARE(s.list.FirstSelectedIndex(), 1);
        QVERIFY(Control<QLineEdit>(w, "txtFileName")
                    ->text()
                    .endsWith(QFileInfo(s.list.Item(1).Location).fileName()));
        QCOMPARE(Control<QLineEdit>(w, "txtTitle")->text(), s.list.Item(1).Title);
        QVERIFY(Control<QLineEdit>(w, "txtAlterTitle")->isEnabled());

        // Clicking the check box of a row changes the checked count at once.
        const QModelIndex check = Control<QTreeView>(w, "lvwFiles")->model()->index(1, 0);
        // Row 1 is the second item; unchecking it takes the count from 3 to 2. It is checked again
        // afterwards, so the later steps start with all three checked.
        Control<QTreeView>(w, "lvwFiles")->model()->setData(check, Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(w.PanelText(3), QStringLiteral("チェック数： 2"));
        Control<QTreeView>(w, "lvwFiles")->model()->setData(check, Qt::Checked, Qt::CheckStateRole);

        // The answer has to be queued before the trigger, because the box is asked and answered
        // while trigger() runs.
        ui.scripted.Answer(MsgAnswer::Ok);
        Action(w, "mnuAllRename")->trigger();
        QCOMPARE(ui.scripted.boxes.back().prompt,
                 QStringLiteral("全アイテムのリネーム名を、それぞれのタイトルに変更します"));
        for (int i = 1; i <= 3; ++i) QCOMPARE(s.list.Item(i).RenameName, s.list.Item(i).Title);

        // Two boxes follow, so two answers are queued in their order: Yes to the question, then Ok
        // to the report.
        ui.scripted.Answer(MsgAnswer::Yes);
        ui.scripted.Answer(MsgAnswer::Ok);
        Action(w, "mnuAllUpdate")->trigger();
        // Counted from the end, n - 2 is the question and n - 1 the report, however many boxes
        // came before.
        const size_t n = ui.scripted.boxes.size();
        QCOMPARE(
            ui.scripted.boxes[n - 2].prompt,
            QStringLiteral(
                "全アイテムのリネーム名をファイルに適応します\r\nこの操作は元に戻せません。実行しますか"));
        QCOMPARE(
            ui.scripted.boxes[n - 1].prompt,
            QStringLiteral("3 個のファイルを適応しました\r\nエラーでスキップされたファイルはありません"));
        QStringList onDisk = QDir(music).entryList(QDir::Files, QDir::Name);
        QStringList expected;
        for (const auto& f : files) expected << QString::fromUtf8(f.title) + QStringLiteral(".mp3");
        // entryList() sorts by name, so the expected names are sorted too: the Japanese title is
        // first in the table but last here, after Second Song and Third.
        expected.sort();
        QCOMPARE(onDisk, expected);
        QCOMPARE(w.PanelText(3), QStringLiteral("チェック数： 0"));  // applied items are unchecked
        QVERIFY(Control<QWidget>(w, "client")->isEnabled());
    }

    // Emitting aboutToShow runs the code that enables the actions without opening a menu. It must
    // be emitted again after each change of state, before the actions are checked.
    void menusAreEnabledAsTheyOpen() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        emit Menu(w, "mnuFile")->aboutToShow();
        QVERIFY(!Action(w, "mnuReload")->isEnabled() && !Action(w, "mnuAllClear")->isEnabled() &&
                !Action(w, "mnuUpdate")->isEnabled() && !Action(w, "mnuAllUpdate")->isEnabled());
        QVERIFY(Action(w, "mnuFolderReference")->isEnabled() && Action(w, "mnuExit")->isEnabled());
        // The item goes straight into the list and needs no file on disk.
        FileItem item;
        item.Location = QStringLiteral("/x/a.mp3");
        item.Checked = true;
        w.session().list.Append(item);
        w.session().settings.AutoUpdate = 1;
        emit Menu(w, "mnuFile")->aboutToShow();
        QVERIFY(Action(w, "mnuReload")->isEnabled() && Action(w, "mnuAllClear")->isEnabled());
        // With AutoUpdate at 1 the update commands stay disabled, although a checked item is now
        // there to reload or clear.
        QVERIFY(!Action(w, "mnuUpdate")->isEnabled() && !Action(w, "mnuAllUpdate")->isEnabled());
        emit Menu(w, "mnuEdit")->aboutToShow();
        QVERIFY(Action(w, "mnuRename")->isEnabled() && !Action(w, "mnuUndo")->isEnabled() &&
                !Action(w, "mnuAllUndo")->isEnabled());
        // The toolbar button's menu has actions of its own, which are refreshed by its own signal,
        // not by that of the Edit menu.
        emit ToolButton(w, 3)->menu()->aboutToShow();
        QVERIFY(!Action(w, "tbrAllUpdate")->isEnabled() && Action(w, "tbrAllRename")->isEnabled());
    }

    void contextMenuFollowsTheSelection() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        FileItem item;
        item.Location = QStringLiteral("/x/a.mp3");
        w.session().list.Append(item);
        // The list has an item but nothing is selected, so Play stays disabled: the selection
        // decides, not the item count.
        w.EvaluatePopupNow();
        QVERIFY(!Action(w, "mnuPlay")->isEnabled());
        // Selects through the view's selection model, which the session's list must follow: row 0
        // becomes selected item 1.
        Control<QTreeView>(w, "lvwFiles")
            ->selectionModel()
            ->select(Control<QTreeView>(w, "lvwFiles")->model()->index(0, 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(w.session().list.FirstSelectedIndex(), 1);
        // The actions are evaluated again because the call above judged the earlier, empty
        // selection.
        w.EvaluatePopupNow();
        QVERIFY(Action(w, "mnuPlay")->isEnabled() && Action(w, "mnuThisUpdate")->isEnabled() &&
                Action(w, "mnuThisDel")->isEnabled());
    }
};

}  // namespace saffrel

QTEST_MAIN(saffrel::TestEndToEnd)
#include "qtest_EndToEnd.moc"
