// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include "Controls.h"
#include "NamedFiles.h"
#include "RecordingQtInteraction.h"
#include "app/Application.h"
#include "filelist/FileLoader.h"
#include "ui/frmMain.h"

namespace saffrel {

using namespace test;

// The list's own behaviours through the real window: sorting by a header click, the edit guard,
// in-place editing, the drop and the rename-name box.
class TestListView : public QObject {
    Q_OBJECT
  private:
    // One folder serves all the test functions, because QTest runs them on a single object: files
    // a test leaves behind are still there for the next one.
    QTemporaryDir dir_;
    // The name may carry a folder part, as in "folder/inner.mp3"; the tests create that folder
    // first. The returned path is also what a test compares with an item's Location.
    QString Write(const QString& name) { return WriteNamedFile(dir_, name); }
    // Aims at the middle of the section, away from the edges where a press would start a column
    // resize: a section at x 100 that is 80 wide is clicked at 140. The position already allows
    // for horizontal scrolling, and the click goes to the viewport because that is the widget that
    // receives a header's mouse events.
    static void ClickHeader(frmMain& w, int section) {
        QHeaderView* header = Control<QTreeView>(w, "lvwFiles")->header();
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // Reads the names from the session's list, not from the view, so the result is the order the
    // items themselves are in after a sort.
    static QStringList RenameNames(Session& s) {
        QStringList names;
        for (const FileItem& item : s.list.Items()) names << item.RenameName;
        return names;
    }

  private slots:
    // Runs before every test function and every data row, so the settings path is in the
    // environment before an Application is built.
    void init() {
        QVERIFY(dir_.isValid());
        qputenv("SAFFREL_SETTINGS", QFile::encodeName(dir_.filePath(QStringLiteral("saffrel.ini"))));
    }

    // The tests build up on each other's state here: four accepted clicks leave the rows
    // ascending, and the refused clicks are then measured against that order.
    void headerClicksSortAndTheGuardRefusesThem() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        Session& s = w.session();
        // Loaded as b, c, a, which is neither ascending nor descending, so either sort visibly
        // moves rows.
        for (const char* name : {"b.mp3", "c.mp3", "a.mp3"})
            LoadFile(s, Write(QString::fromLatin1(name)), false, w.reporter());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QHeaderView* header = Control<QTreeView>(w, "lvwFiles")->header();
        // Nothing sorted yet, nothing shown.
        QVERIFY(!header->isSortIndicatorShown());
        // The first click sorts descending, not ascending.
        ClickHeader(w, FileItemList::ColRenameName);
        QCOMPARE(RenameNames(s), (QStringList{"c", "b", "a"}));
        // The arrow tells the order the rows are in, whatever order the view would sort in itself.
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), int{FileItemList::ColRenameName});
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        ClickHeader(w, FileItemList::ColRenameName);
        QCOMPARE(RenameNames(s), (QStringList{"a", "b", "c"}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        // Every click flips the order, whichever column it is on.
        ClickHeader(w, FileItemList::ColLocation);
        QCOMPARE(header->sortIndicatorSection(), int{FileItemList::ColLocation});
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        // The three files share a folder and are named like their rows, so sorting by location
        // gives the same order as sorting by name.
        QCOMPARE(RenameNames(s), (QStringList{"c", "b", "a"}));
        ClickHeader(w, FileItemList::ColRenameName);
        QCOMPARE(RenameNames(s), (QStringList{"a", "b", "c"}));

        // Automatic mode with the box emptied: the click is refused.
        s.settings.AutoUpdate = 1;
        // List positions count from 1, so this is row "a" after the ascending sort. Selection,
        // current item and last good name are set by hand to the state of a row being edited.
        s.list.SelectOnly(1);
        s.CurrentItem = 1;
        s.LastGoodName = QStringLiteral("a");
        auto* box = Control<QLineEdit>(w, "txtAlterTitle");
        box->setEnabled(true);
        // With its signals blocked the box becomes empty without the handlers for typed text
        // running, so the click below is the first to meet the empty name.
        box->blockSignals(true);
        box->setText(QString());
        box->blockSignals(false);
        // Taken just before the click, so only beeps from here on count.
        const int beeps = ui.scripted.beeps;
        ClickHeader(w, FileItemList::ColRenameName);
        // An accepted click would have turned the rows to c, b, a and the arrow to descending.
        QCOMPARE(RenameNames(s), (QStringList{"a", "b", "c"}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(ui.scripted.beeps, beeps + 1);
        QCOMPARE(box->text(), QStringLiteral("a"));
        QCOMPARE(s.list.FirstSelectedIndex(), 1);

        // A click on another row is refused the same way: the row being edited stays selected.
        box->blockSignals(true);
        // The refused header click put "a" back, so the box has to be emptied again for the second
        // attempt.
        box->setText(QString());
        box->blockSignals(false);
        auto* list = Control<QTreeView>(w, "lvwFiles");
        // Model rows count from 0: row 2 is item 3, "c". Had the click been accepted, the first
        // selected index would be 3.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(2, 1)).center());
        QCOMPARE(ui.scripted.beeps, beeps + 2);
        QCOMPARE(s.list.FirstSelectedIndex(), 1);
        QCOMPARE(box->text(), QStringLiteral("a"));

        // A row added after the sort stands at the end, out of order: the arrow goes.
        QVERIFY(header->isSortIndicatorShown());
        s.settings.AutoUpdate = 0;
        // "0" sorts before "a", so finding it last shows that the new row was appended and not
        // sorted in.
        LoadFile(s, Write(QStringLiteral("0.mp3")), false, w.reporter());
        QCOMPARE(RenameNames(s), (QStringList{"a", "b", "c", "0"}));
        QVERIFY(!header->isSortIndicatorShown());
    }

    void dropAddsFilesAndFoldersWithoutClearing() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        Session& s = w.session();
        // Switched on to show that a drop leaves kept.mp3 in the list all the same; the last check
        // expects the setting to be 1 still.
        s.settings.LoadRemove = 1;
        LoadFile(s, Write(QStringLiteral("kept.mp3")), false, w.reporter());
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("folder")));
        Write(QStringLiteral("folder/inner.mp3"));
        const QString file = Write(QStringLiteral("dropped.mp3"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QMimeData data;
        // The folder should give its one inner file, the local file itself, and the web address no
        // row.
        data.setUrls({QUrl::fromLocalFile(dir_.filePath(QStringLiteral("folder"))), QUrl::fromLocalFile(file),
                      QUrl(QStringLiteral("https://example.invalid/remote.mp3"))});
        QWidget* viewport = Control<QTreeView>(w, "lvwFiles")->viewport();
        const QPoint at = viewport->rect().center();
        // Drag enter has to come first and be accepted, as in a real drag. Both events only point
        // to the data, which therefore has to outlive them.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        // One kept, one from the folder and one dropped file make 3, in the order of the URLs; the
        // wait lets the event loop run if the rows come later.
        QTRY_COMPARE(s.list.Count(), 3);
        QCOMPARE(s.list.Item(1).Location, dir_.filePath(QStringLiteral("kept.mp3")));
        QCOMPARE(s.list.Item(2).Location, dir_.filePath(QStringLiteral("folder/inner.mp3")));
        QCOMPARE(s.list.Item(3).Location, file);
        QCOMPARE(s.settings.LoadRemove, qint16{1});
    }

    void inPlaceEditAndTheNameBox() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        Session& s = w.session();
        LoadFile(s, Write(QStringLiteral("a.mp3")), false, w.reporter());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* list = Control<QTreeView>(w, "lvwFiles");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 1)).center());
        QCOMPARE(s.CurrentItem, 1);
        auto* box = Control<QLineEdit>(w, "txtAlterTitle");
        QCOMPARE(box->text(), QStringLiteral("a"));
        QCOMPARE(s.LastGoodName, QStringLiteral("a"));

        // Manual mode: the row and the box take the edited text; the file stays.
        Action(w, "mnuThisEditRenameName")->trigger();
        // The view makes its in-place editor a child of the viewport, so it can be found there
        // only while an edit is open.
        auto* editor = list->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // The question mark has to reach the row and the box unchanged, while the file on disk is
        // still a.mp3.
        editor->setText(QStringLiteral("edited?"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(s.list.Item(1).RenameName, QStringLiteral("edited?"));
        QCOMPARE(box->text(), QStringLiteral("edited?"));
        QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("a.mp3"))));

        // Automatic mode: typing into the box renames the file at once.
        s.settings.AutoUpdate = 1;
        box->setFocus();
        // Without the selection the typed letters would join the old text as "edited?zz".
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("zz"));
        QCOMPARE(s.list.Item(1).RenameName, QStringLiteral("zz"));
        QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("zz.mp3"))));
        QCOMPARE(s.LastGoodName, QStringLiteral("zz"));
    }

    // The click, key or sort that ends an in-place edit has moved the selection or the rows before
    // the end-of-edit rules run; the text must go to the edited item and its file only.
    void inPlaceEditEndedElsewhereRenamesOnlyTheEditedItem_data() {
        // The value also names the row's own folder, so no row meets an edited.mp3 left by
        // another.
        QTest::addColumn<QString>("how");
        QTest::newRow("click on another row") << QStringLiteral("click");
        QTest::newRow("tab") << QStringLiteral("tab");
        QTest::newRow("header sort, then enter") << QStringLiteral("sort");
    }
    void inPlaceEditEndedElsewhereRenamesOnlyTheEditedItem() {
        QFETCH(QString, how);
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        Session& s = w.session();
        const QString folder = how + QLatin1Char('/');
        QVERIFY(QDir(dir_.path()).mkpath(how));
        for (const char* name : {"b.mp3", "c.mp3", "a.mp3"})
            LoadFile(s, Write(folder + QString::fromLatin1(name)), false, w.reporter());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        s.settings.AutoUpdate = 1;
        auto* list = Control<QTreeView>(w, "lvwFiles");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 1)).center());
        QCOMPARE(s.CurrentItem, 1);  // b

        Action(w, "mnuThisEditRenameName")->trigger();
        auto* editor = list->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // Only the editor holds this text so far; the branches below are three ways of committing
        // it.
        editor->setText(QStringLiteral("edited"));
        if (how == QLatin1String("click")) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(1, 1)).center());
        } else if (how == QLatin1String("tab")) {
            QTest::keyClick(editor, Qt::Key_Tab);
        } else {
            // The rows go from b, c, a to c, b, a with the editor open, so b moves from row 0 to
            // row 1; text applied by row number would land on c.
            ClickHeader(w, FileItemList::ColRenameName);  // descending: c b a
            QTest::keyClick(editor, Qt::Key_Return);
        }
        const QString folderPath = dir_.filePath(how);
        // The whole folder is compared: b.mp3 must be gone and both neighbours untouched.
        // entryList sorts by name, so the order is fixed.
        QTRY_COMPARE(QDir(folderPath).entryList(QDir::Files), (QStringList{"a.mp3", "c.mp3", "edited.mp3"}));
        // Leaves time for a late second rename, which the check above could be too early to see.
        QTest::qWait(50);
        QStringList names = RenameNames(s);
        // The row order differs between the three ways, so only the set of names is compared.
        names.sort();
        QCOMPARE(names, (QStringList{"a", "c", "edited"}));
        QVERIFY2(ui.scripted.boxes.empty(), "no apply failed");
    }
};

}  // namespace saffrel

// The class is declared in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(saffrel::TestListView)
#include "qtest_ListView.moc"
