// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "Controls.h"
#include "NamedFiles.h"
#include "RecordingQtInteraction.h"
#include "app/Application.h"
#include "filelist/DetailText.h"
#include "filelist/FileLoader.h"
#include "filelist/ModifyItems.h"
#include "ui/frmMain.h"
#include "ui/frmModify.h"

namespace saffrel {

using namespace test;

// Editing rename names through the real window: the rename-name box's own events and the modify
// dialog beside the main window.
class TestEditingInWindow : public QObject {
    Q_OBJECT
  private:
    // One folder serves all the test functions, since Qt Test runs them on the same object: a file
    // that one test writes is still there for the next.
    QTemporaryDir dir_;
    QString Write(const QString& name) { return WriteNamedFile(dir_, name); }
    // Selects item i alone, then fills the detail area from it, so that the name box holds that
    // item's rename name. Items count from 1.
    static void ShowItem(Session& s, ItemIndex i) {
        s.list.SelectOnly(i);
        ShowDetails(s, i);
    }

  private slots:
    // Qt Test calls this before each test function, so the variable is set before that test
    // constructs its Application. If a check fails here, the test function is not run.
    void init() {
        QVERIFY(dir_.isValid());
        qputenv("SAFFREL_SETTINGS", QFile::encodeName(dir_.filePath(QStringLiteral("saffrel.ini"))));
    }

    // With chkNonUnload checked, OK carries out the replacement and leaves the dialog open beside
    // an enabled main window. From then on the dialog must follow the main window's enabled state
    // in both directions.
    void aKeptOpenModifyDialogWaitsForTheMainWindowsOperations() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        Session& s = w.session();
        LoadFile(s, Write(QStringLiteral("old1.mp3")), false, w.reporter());
        // The replacement turns the rename name old1 into new1, which is how the checks below tell
        // whether OK took effect.
        s.settings.Replace[0] = {1, QStringLiteral("old"), QStringLiteral("new")};
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        w.OpenModifyDialog(true);
        auto* dialog = w.findChild<frmModify*>();
        QVERIFY(dialog);
        dialog->chkNonUnload->setChecked(true);
        dialog->cmdOK->click();
        QCOMPARE(s.list.Item(1).RenameName, QStringLiteral("new1"));
        QVERIFY(w.IsMainEnabled());
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isEnabled());

        // A later operation of the main window (a reload, a load, an apply) disables it.
        s.list.SetRenameName(1, QStringLiteral("old1"));
        // Switching the window off by hand puts it in the state of a running operation without
        // needing one. The name was set back to old1 first, so an OK that got through would show
        // as new1.
        w.SetMainEnabled(false);
        QVERIFY(!dialog->isEnabled());
        // A click on a disabled button does nothing in Qt, so OK() is also called directly to
        // reach the dialog's own handling. The close() must be refused too, and none of the three
        // may enable the main window.
        dialog->cmdOK->click();
        dialog->OK();
        dialog->close();
        QCOMPARE(s.list.Item(1).RenameName, QStringLiteral("old1"));
        QVERIFY2(!w.IsMainEnabled(), "the operation still runs");
        QVERIFY(dialog->isVisible());

        w.SetMainEnabled(true);
        QVERIFY(dialog->isEnabled());
        dialog->cmdOK->click();
        QCOMPARE(s.list.Item(1).RenameName, QStringLiteral("new1"));
        dialog->cmdCancel->click();
        QVERIFY(w.IsMainEnabled());
    }

    void aFailedBatchLeavesTheOldNameInTheBox() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        Session& s = w.session();
        LoadFile(s, Write(QStringLiteral("old1.mp3")), false, w.reporter());
        // Takes the name that the replacement would give: old1.mp3 would become new1.mp3, which
        // already exists, so the rename on disk fails.
        Write(QStringLiteral("new1.mp3"));
        s.settings.Replace[0] = {1, QStringLiteral("old"), QStringLiteral("new")};
        s.settings.AutoUpdate = 1;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // The failure must be told in exactly one box, and the list, the name box and LastGoodName
        // must all still say old1.
        ModifyItems(s, true, w.reporter());
        QCOMPARE(ui.scripted.boxes.size(), size_t{1});
        QCOMPARE(s.list.Item(1).RenameName, QStringLiteral("old1"));
        QCOMPARE(Control<QLineEdit>(w, "txtAlterTitle")->text(), QStringLiteral("old1"));
        QCOMPARE(s.LastGoodName, QStringLiteral("old1"));
    }

    void aRefusedCharacterLeavesTheCaretWhereItWasTyped() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        Session& s = w.session();
        LoadFile(s, Write(QStringLiteral("abcd.mp3")), false, w.reporter());
        s.settings.AutoUpdate = 1;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        ShowItem(s, 1);
        auto* box = Control<QLineEdit>(w, "txtAlterTitle");
        box->setFocus();
        // Handles what the focus change may have queued, so that nothing late disturbs the caret
        // positions set below.
        QCoreApplication::processEvents();
        // In the four characters of abcd these are the start, the middle and the end.
        for (const int at : {0, 2, 4}) {
            box->deselect();
            box->setCursorPosition(at);
            QTest::keyClick(box, '?');
            QCOMPARE(box->text(), QStringLiteral("abcd"));
            // One beep for each refused key: at 0, 2 and 4 the total is 1, 2 and 3.
            QCOMPARE(ui.scripted.beeps, at / 2 + 1);
            // Typed at 0 the character stood at 0, and the caret goes back there.
            QCOMPARE(box->cursorPosition(), at);
        }
        QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("abcd.mp3"))));
        // An accepted character renames the file at once, and the caret stays after it.
        box->setCursorPosition(1);
        // Typed at 1, the x gives axbcd with the caret at 2. Setting the box's text anew after the
        // rename would move the caret to the end, at 5.
        QTest::keyClick(box, 'x');
        QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("axbcd.mp3"))));
        QCOMPARE(box->cursorPosition(), 2);
    }

    void theNameBoxSelectsItsTextOnlyWhenTheFocusMovesIntoIt() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        Session& s = w.session();
        LoadFile(s, Write(QStringLiteral("name.mp3")), false, w.reporter());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        ShowItem(s, 1);
        auto* box = Control<QLineEdit>(w, "txtAlterTitle");
        QCOMPARE(box->text(), QStringLiteral("name"));

        // Focus that comes by mouse or from elsewhere selects the text. Focus that merely returns,
        // as the window is activated again or a popup closes, must keep the caret where the user
        // left it.
        const struct {
            Qt::FocusReason reason;
            bool selects;
        } cases[] = {
            {Qt::MouseFocusReason, true},
            {Qt::OtherFocusReason, true},
            {Qt::ActiveWindowFocusReason, false},
            {Qt::PopupFocusReason, false},
        };
        for (const auto& c : cases) {
            // Also drops the selection left by the case before, so the check sees only what this
            // event did.
            box->setCursorPosition(2);
            // Sending the event directly fixes the reason exactly, whatever the platform would
            // report for a real focus change.
            QFocusEvent focusIn(QEvent::FocusIn, c.reason);
            QCoreApplication::sendEvent(box, &focusIn);
            QCoreApplication::processEvents();
            QVERIFY2(box->hasSelectedText() == c.selects, qPrintable(QString::number(c.reason)));
            // Selecting all moves the caret to the end, so its position is compared only where
            // nothing gets selected.
            if (!c.selects) QCOMPARE(box->cursorPosition(), 2);
        }
    }

    void onlyALeftClickOnTheNameBoxSelectsTheItemWithItsText() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        Session& s = w.session();
        LoadFile(s, Write(QStringLiteral("a.mp3")), false, w.reporter());
        LoadFile(s, Write(QStringLiteral("b.mp3")), false, w.reporter());
        // Both items carry the same name, so the text of the box fits item 1 as well as item 2,
        // the one shown.
        s.list.SetRenameName(1, QStringLiteral("same"));
        s.list.SetRenameName(2, QStringLiteral("same"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        ShowItem(s, 2);
        auto* box = Control<QLineEdit>(w, "txtAlterTitle");

        // The middle button must leave item 2 selected. The left button looks the text up and
        // takes the first item that has it, so the selection and CurrentItem both go from 2 to 1.
        QTest::mouseClick(box, Qt::MiddleButton);
        QCOMPARE(s.list.FirstSelectedIndex(), 2);
        QCOMPARE(s.CurrentItem, 2);
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(s.list.FirstSelectedIndex(), 1);
        QCOMPARE(s.CurrentItem, 1);
    }
};

}  // namespace saffrel

// Supplies main() with a QApplication and runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(saffrel::TestEditingInWindow)
#include "qtest_EditingInWindow.moc"
