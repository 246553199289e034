// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "Controls.h"
#include "NamedFiles.h"
#include "RecordingQtInteraction.h"
#include "app/Application.h"
#include "core/MessageBoxReporter.h"
#include "core/MessageTexts.h"
#include "filelist/ApplyRenames.h"
#include "filelist/DetailText.h"
#include "filelist/ListViewRules.h"
#include "filelist/MoveAndDelete.h"
#include "history/SqliteChangeJournal.h"
#include "support/FakeMainView.h"
#include "ui/HistoryMenu.h"
#include "ui/frmHistory.h"

namespace saffrel {

using namespace test;

namespace {

// A session over a folder of files with a history of its own.
struct Fixture {
    // The journal's database lives in a second folder, because Names() lists whatever files are in
    // this one and the undo tests compare that list exactly.
    QTemporaryDir files;
    QTemporaryDir state;
    ScriptedInteraction ui;
    FakeMainView view;
    std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    // Members are built in declaration order and this initializer uses ui, view and *fs, so those
    // must stay declared above it.
    Session session{ui, view, *fs};
    MessageBoxReporter reporter{ui};

    Fixture() {
        session.settings.Msgbox = 1;
        session.journal =
            SqliteChangeJournal::Open(state.filePath(QStringLiteral("history.sqlite")), session.fs);
    }
    QString Path(const QString& name) const { return files.filePath(name); }
    // Creates a real file and appends a checked item for it. The rename name starts as the file's
    // own base name ("01 intro.mp3" gives "01 intro"), so an apply has nothing to do until a test
    // sets another name. List indexes count from 1: the first file added is item 1.
    void Add(const QString& name) {
        WriteNamedFile(files, name);
        FileItem item;
        item.Location = Path(name);
        item.RenameName = QFileInfo(name).completeBaseName();
        item.Checked = true;
        session.list.Append(item);
    }
    // Renames the item at i as the apply-this command does.
    void Rename(ItemIndex i, const QString& name) {
        // The name goes in without its extension: "Track" turns track.mp3 into Track.mp3. The item
        // must be selected before the command runs, since the command is given no index.
        session.list.SetRenameName(i, name);
        session.list.SelectOnly(i);
        CmdApplyThis(session, reporter);
    }
    // The sort is case-sensitive, so capitals come first: "Track.mp3" stands before "other.mp3",
    // but "track.mp3" after it.
    QStringList Names() const { return QDir(files.path()).entryList(QDir::Files, QDir::Name); }
};

// Reads the text through the view's model. Rows and columns count from 0 here, unlike the
// session's list, which counts from 1.
QString Cell(QTreeView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

// Saves what the window shows when the environment names a folder for screenshots.
void Shoot(QWidget& window, const char* name) {
    const QString folder = qEnvironmentVariable("SAFFREL_SCREENSHOTS");
    if (folder.isEmpty()) return;
    window.show();
    // A failed QVERIFY returns from this helper alone; the calling test is marked failed but runs
    // on.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    QVERIFY(window.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name)));
}

}  // namespace

// QTest runs the private slots as separate tests. Those about the window build their own Fixture,
// make the changes first and then open frmHistory on the same session, so they check what the
// journal recorded as well as how it is shown. The last test instead drives a whole Application,
// to check how the menu item comes, opens the window and goes.
class TestFrmHistory : public QObject {
    Q_OBJECT
  private slots:
    void listsTheBatchesNewestFirstWithTheChangesOfTheSelectedOne() {
        Fixture f;
        f.Add(QStringLiteral("01 intro.mp3"));
        f.Add(QStringLiteral("02 song.mp3"));
        ApplyItems(f.session, true, ApplyPolicy{true}, f.reporter);  // nothing to rename: no batch
        f.session.list.SetRenameName(1, QStringLiteral("Intro"));
        f.session.list.SetRenameName(2, QStringLiteral("Song"));
        ApplyItems(f.session, true, ApplyPolicy{true}, f.reporter);
        f.Rename(2, QStringLiteral("Song (live)"));

        frmHistory window(f.session, f.reporter);
        QCOMPARE(window.windowTitle(), QStringLiteral("変更履歴"));
        QTreeView* batches = Control<QTreeView>(window, "lvwBatches");
        QTreeView* changes = Control<QTreeView>(window, "lvwChanges");
        // Three applies have run, but the first changed nothing. Row 0 is the single rename to
        // "Song (live)", row 1 the apply to all with its two files.
        QCOMPARE(batches->model()->rowCount(), 2);
        QCOMPARE(batches->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("日時"));
        QCOMPARE(Cell(batches, 0, 1), QStringLiteral("選択アイテムをファイルに適応"));
        QCOMPARE(Cell(batches, 1, 1), QStringLiteral("すべてファイルに適応"));
        QCOMPARE(Cell(batches, 1, 2), QStringLiteral("2"));
        QCOMPARE(Cell(batches, 1, 3), f.files.path() + QLatin1Char('/'));
        // This column stays empty until the batch is undone.
        QCOMPARE(Cell(batches, 0, 4), QString());

        // The newest is selected and its changes shown.
        QCOMPARE(window.SelectedBatch(), f.session.Journal().Batches().front().id);
        QCOMPARE(changes->model()->rowCount(), 1);
        QCOMPARE(Cell(changes, 0, 0), QStringLiteral("リネーム"));
        QCOMPARE(Cell(changes, 0, 1), f.Path(QStringLiteral("Song.mp3")));
        QCOMPARE(Cell(changes, 0, 2), f.Path(QStringLiteral("Song (live).mp3")));
        QCOMPARE(Cell(changes, 0, 3), QStringLiteral("完了"));
        QVERIFY(Control<QPushButton>(window, "cmdUndo")->isEnabled());

        // Moving the current row refills the list of changes. The older batch still shows
        // "Song.mp3" as its result, although that file has since become "Song (live).mp3".
        batches->setCurrentIndex(batches->model()->index(1, 0));
        QCOMPARE(changes->model()->rowCount(), 2);
        QCOMPARE(Cell(changes, 1, 2), f.Path(QStringLiteral("Song.mp3")));
        Shoot(window, "history-two-batches.png");
    }

    // In automatic apply mode every keystroke renamed the shown item's file: the window counts one
    // file and shows one change from the first name to the last, and undo still brings the first back.
    void theKeystrokesOfOneShownItemReadAsOneFileAndOneChange() {
        Fixture f;
        f.Add(QStringLiteral("a.mp3"));
        f.session.settings.AutoUpdate = 1;
        f.session.list.SelectOnly(1);
        ShowDetails(f.session, 1);
        // Three edits take the file from a to ab, abc and abcd, yet one batch with one change is
        // expected below.
        for (const char* name : {"ab", "abc", "abcd"})
            QVERIFY(EndInPlaceEdit(f.session, 1, QString::fromLatin1(name), f.reporter));

        frmHistory window(f.session, f.reporter);
        QTreeView* batches = Control<QTreeView>(window, "lvwBatches");
        QTreeView* changes = Control<QTreeView>(window, "lvwChanges");
        QCOMPARE(batches->model()->rowCount(), 1);
        QCOMPARE(Cell(batches, 0, 2), QStringLiteral("1"));
        QCOMPARE(changes->model()->rowCount(), 1);
        QCOMPARE(Cell(changes, 0, 1), f.Path(QStringLiteral("a.mp3")));
        QCOMPARE(Cell(changes, 0, 2), f.Path(QStringLiteral("abcd.mp3")));
        Control<QPushButton>(window, "cmdUndo")->click();
        QCOMPARE(f.Names(), QStringList{QStringLiteral("a.mp3")});
    }

    // A change that stayed undone says why in the note column.
    void aChangeNotMadeSaysWhy() {
        Fixture f;
        f.Add(QStringLiteral("a.mp3"));
        f.Add(QStringLiteral("b.mp3"));
        f.session.settings.ErrSkip = 1;
        f.session.list.SetRenameName(1, QStringLiteral("A"));
        // The second name holds a character that is refused, while the first is valid. Both are
        // listed, and the refused one is row 1.
        f.session.list.SetRenameName(2, QStringLiteral("b?"));
        ApplyItems(f.session, true, ApplyPolicy::FromSettings(f.session.settings), f.reporter);
        frmHistory window(f.session, f.reporter);
        QTreeView* changes = Control<QTreeView>(window, "lvwChanges");
        QCOMPARE(changes->model()->rowCount(), 2);
        QCOMPARE(Cell(changes, 1, 3), QStringLiteral("未実行"));
        // The expected note comes from the same function that words the apply errors, so the test
        // follows changes in that wording.
        QCOMPARE(Cell(changes, 1, 4), ApplyReasonLine(ApplyResult::InvalidChar));
    }

    // One file goes from track to Track to Track (remaster), in two batches. Undoing the older one
    // first is refused and leaves the files alone; newest first, both can be undone.
    void undoGoesBackBatchByBatchAndAnOlderOneWaitsForTheNewer() {
        Fixture f;
        f.Add(QStringLiteral("track.mp3"));
        f.Add(QStringLiteral("other.mp3"));
        f.Rename(1, QStringLiteral("Track"));
        f.Rename(1, QStringLiteral("Track (remaster)"));
        frmHistory window(f.session, f.reporter);
        QTreeView* batches = Control<QTreeView>(window, "lvwBatches");
        QPushButton* undo = Control<QPushButton>(window, "cmdUndo");
        QCOMPARE(undo->text(), QStringLiteral("元に戻す"));

        // The older batch first: its file was renamed again later.
        batches->setCurrentIndex(batches->model()->index(1, 0));
        // The renames may already have shown boxes, so the refusal is counted from here.
        const size_t before = f.ui.boxes.size();
        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(f.ui.boxes.size(), before + 1);
        QVERIFY(f.ui.boxes.back().prompt.endsWith(QStringLiteral("先にその変更を元に戻してください")));
        QCOMPARE(f.ui.boxes.back().title, QStringLiteral("変更履歴"));
        QCOMPARE(f.Names(), (QStringList{"Track (remaster).mp3", "other.mp3"}));

        batches->setCurrentIndex(batches->model()->index(0, 0));
        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(f.ui.boxes.back().prompt, QStringLiteral("1 個の変更を元に戻しました"));
        QCOMPARE(f.Names(), (QStringList{"Track.mp3", "other.mp3"}));
        // An undone batch keeps its row and is marked, so the older batch is still at row 1 below.
        QCOMPARE(Cell(batches, 0, 4), QStringLiteral("元に戻しました"));
        QCOMPARE(Cell(Control<QTreeView>(window, "lvwChanges"), 0, 3), QStringLiteral("元に戻しました"));
        QVERIFY(!undo->isEnabled());
        // Undo must also correct the item in the session's list, or it would point at a name that
        // no longer exists.
        QCOMPARE(f.session.list.Item(1).Location, f.Path(QStringLiteral("Track.mp3")));
        Shoot(window, "history-after-undo.png");

        // The same click that was refused above now goes through, because the newer batch is
        // undone.
        batches->setCurrentIndex(batches->model()->index(1, 0));
        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(f.Names(), (QStringList{"other.mp3", "track.mp3"}));
        QCOMPARE(f.session.list.Item(1).RenameName, QStringLiteral("track"));
    }

    void aDeletionForGoodIsListedAndTheWindowSaysItCannotComeBack() {
        Fixture f;
        f.session.settings.DeltoTrashBox = false;
        f.session.settings.DelCompMsg = 0;
        f.Add(QStringLiteral("gone.mp3"));
        f.session.list.SelectOnly(1);
        DeleteSelectedFile(f.session, f.reporter);
        frmHistory window(f.session, f.reporter);
        QTreeView* changes = Control<QTreeView>(window, "lvwChanges");
        QCOMPARE(changes->model()->rowCount(), 1);
        QCOMPARE(Cell(changes, 0, 0), QStringLiteral("完全に削除"));
        QCOMPARE(Control<QLabel>(window, "lblNote")->text(),
                 QStringLiteral("完全に削除したファイルは元に戻せません"));
        // The batch is listed for information, but with nothing to bring back the button stays
        // disabled.
        QVERIFY(!Control<QPushButton>(window, "cmdUndo")->isEnabled());
    }

    void theEditMenuGetsTheItemLastAfterASeparatorOnlyWhileSwitchedOn() {
        RecordingQtInteraction ui;
        Application app(ui);
        QMenu* edit = Menu(app.window(), "mnuEdit");
        // The comparisons with this copy are by action pointer and order, so switching off must
        // leave exactly the original actions, with no stray separator.
        const QList<QAction*> parts = edit->actions();
        SyncHistoryMenuItem(edit, false, app.session(), app.reporter(), &app.window());
        QCOMPARE(edit->actions(), parts);

        SyncHistoryMenuItem(edit, true, app.session(), app.reporter(), &app.window());
        // Repeating the call with the same state must not add a second item: the menu grows by
        // two, the separator and the item.
        SyncHistoryMenuItem(edit, true, app.session(), app.reporter(), &app.window());
        const QList<QAction*> now = edit->actions();
        QCOMPARE(now.size(), parts.size() + 2);
        QVERIFY(now[now.size() - 2]->isSeparator());
        QCOMPARE(now.back()->text(), QStringLiteral("変更履歴(&H)..."));
        QCOMPARE(now.back()->objectName(), QStringLiteral("mnuHistory"));

        // The item opens the window, modal, and the main window takes input again after it.
        bool opened = false;
        // Must be queued before trigger(), which does not return while the modal window is open.
        // The timer fires inside that window's event loop and closes it; otherwise the test would
        // hang.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<frmHistory*>(QApplication::activeModalWidget());
            opened = window != nullptr;
            if (window) window->accept();
        });
        now.back()->trigger();
        QVERIFY(opened);

        SyncHistoryMenuItem(edit, false, app.session(), app.reporter(), &app.window());
        QCOMPARE(edit->actions(), parts);
    }
};

}  // namespace saffrel

QTEST_MAIN(saffrel::TestFrmHistory)
#include "platform/FileSystemOps.h"
#include "qtest_frmHistory.moc"
