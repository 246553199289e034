// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>
#include <vector>

#include "support/ScriptedInteraction.h"
#include "ui/QtInteraction.h"
#include "ui/frmModify.h"

namespace saffrel {

using test::ScriptedInteraction;

namespace {

// Compared as a whole with the recorded prompt, so the \r\n line break is part of what the dialog
// must show. It belongs to a checked row whose search box is empty.
const QString kEmptySearch =
    QStringLiteral("検索する文字列を指定してください\r\n左のチェックを外すとこの項目は無効になります");
// One prompt serves both kinds of replacement box: the five row replacements and txtRevice. The
// refusal test tells them apart by the box that ends up selected.
const QString kInvalidReplacement =
    QStringLiteral("置換する文字列に不正な文字が含まれています\r\n不正な文字には置換することが出来ません");

// Stored rules that differ from the defaults in every field.
Settings StoredRules() {
    // Tests that expect nothing to be stored compare against a fresh result of this function,
    // while openingShowsTheStoredRules spells the same values out by hand. Change a value here and
    // that test has to follow.
    Settings s;
    s.ReviceFlag = 1;
    s.ReviceText = QStringLiteral("_");
    s.Replace[0] = {1, QStringLiteral("a"), QStringLiteral("b")};
    s.Replace[1] = {0, QStringLiteral("c"), QStringLiteral("d")};
    s.Replace[2] = {1, QStringLiteral("e"), QStringLiteral("")};
    s.Replace[3] = {0, QStringLiteral(""), QStringLiteral("")};
    // A lone space counts as search text. The row is checked, yet OK raises no refusal for it, so
    // the emptiness check must not trim.
    s.Replace[4] = {1, QStringLiteral(" "), QStringLiteral("f")};
    s.FindCtrl = 1;
    s.IgnoreCase = 1;
    s.Upper = 1;
    s.Lower = 0;
    s.Proper = 1;
    s.Wide = 0;
    s.Narrow = 1;
    // Stored as 1 so that a dialog opening with chkNonUnload unchecked is visibly ignoring the
    // stored value, and so that OK with the box unchecked has something to change.
    s.NonUnload = 1;
    return s;
}

// Only the fields listed here are compared. A rule added to the dialog must be added here as well,
// or the tests for unchanged settings would pass while it was being overwritten.
bool SameRules(const Settings& a, const Settings& b) {
    for (size_t i = 0; i < 5; ++i) {
        if (a.Replace[i].ReplaceFlag != b.Replace[i].ReplaceFlag ||
            a.Replace[i].ReplaceObject != b.Replace[i].ReplaceObject ||
            a.Replace[i].ReplaceRepace != b.Replace[i].ReplaceRepace)
            return false;
    }
    return a.ReviceFlag == b.ReviceFlag && a.ReviceText == b.ReviceText && a.FindCtrl == b.FindCtrl &&
           a.IgnoreCase == b.IgnoreCase && a.Upper == b.Upper && a.Lower == b.Lower && a.Proper == b.Proper &&
           a.Wide == b.Wide && a.Narrow == b.Narrow && a.NonUnload == b.NonUnload;
}

// One opening of the dialog, with every call it makes to its opener recorded.
struct Opening {
    // The dialog writes its rules into this very object. Members are destroyed in reverse order,
    // so standing above dialog lets settings and ui outlive the window that uses them.
    Settings settings = StoredRules();
    ScriptedInteraction ui;
    std::vector<QString> calls;  // "run all", "run checked", "closed", in order
    // Called from inside the batch callback, which lets a test inspect or prod the dialog in the
    // middle of a run. Left empty, the run does nothing but get recorded.
    std::function<void()> duringRun;
    // Owned here and created without a parent, so the object survives being closed and tests may
    // still ask whether it is visible. Open replaces it.
    std::unique_ptr<frmModify> dialog;

    // An aggregate with defaults, so a test names just the options it changes, as in Opening
    // o({.ownerOnTop = true}). The default of 15 twips per pixel is 96 dpi, since an inch has 1440
    // twips.
    struct Options {
        bool regexAvailable = true;
        bool settingsOnly = false;
        bool modifyAllItems = false;
        bool ownerOnTop = false;
        double twipsPerPixel = 15.0;
    };

    explicit Opening(Options o) { Open(o); }
    // Delegates rather than giving the other constructor a default argument: Options{} there would
    // need the nested struct's member defaults before Opening is complete, which some compilers
    // reject.
    Opening() : Opening(Options{}) {}

    // May be called again on the same Opening. Settings, recorded boxes and calls then carry over,
    // and the new dialog is built before the assignment destroys the old one.
    void Open(Options o) {
        // The callbacks capture this and the dialog works on the members, so an Opening has to
        // stay at the address where it was constructed. Designated initializers must also keep the
        // order in which the port declares its members.
        ModifyDialogPort port{
            .settings = settings,
            .ui = ui,
            .regexAvailable = o.regexAvailable,
            .ownerOnTop = o.ownerOnTop,
            .ownerTwipsPerPixel = o.twipsPerPixel,
            .settingsOnly = o.settingsOnly,
            .modifyAllItems = o.modifyAllItems,
            .runBatch =
                [this](bool all) {
                    // Recorded before duringRun is called, so a nested run would appear after the
                    // one that contains it. The flag follows modifyAllItems: true there gives "run
                    // all", false gives "run checked".
                    calls.push_back(all ? QStringLiteral("run all") : QStringLiteral("run checked"));
                    if (duringRun) duringRun();
                },
            .onClosed = [this] { calls.push_back(QStringLiteral("closed")); }};
        dialog = std::make_unique<frmModify>(std::move(port), nullptr);
        dialog->show();
    }

    frmModify& d() { return *dialog; }
};

// Rounds to the nearest pixel, halves away from zero: 855 twips at 10 per pixel is 85.5 and
// becomes 86. Without the cast to double, integer division would cut it to 85.
int Px(int twips, int tpp) { return static_cast<int>(std::lround(static_cast<double>(twips) / tpp)); }

// Rounds the four values separately instead of rounding the edges. A top of 375 and a height of
// 255 at 10 twips per pixel give 38 and 26, a lower edge of 64, whereas rounding 630 directly
// gives 63.
QRect Twips(int left, int top, int width, int height, int tpp) {
    return QRect(Px(left, tpp), Px(top, tpp), Px(width, tpp), Px(height, tpp));
}

// Asks the application for the palette of the widget's class. The widget's own palette() would
// include the colours the dialog has set, and the comparison would then be with itself.
QPalette SystemPalette(const QWidget* w) { return QApplication::palette(w); }

// Needs both the disabled state and the colours: a button-coloured background with the system's
// greyed text, read from the Disabled group because that is the one a disabled box is painted
// with.
bool LooksDisabled(const QLineEdit* box) {
    const QPalette system = SystemPalette(box);
    return !box->isEnabled() &&
           box->palette().color(QPalette::Disabled, QPalette::Base) == system.color(QPalette::Button) &&
           box->palette().color(QPalette::Disabled, QPalette::Text) ==
               system.color(QPalette::Disabled, QPalette::Text);
}

// Not the negation of LooksDisabled. A box that is enabled but still has the wrong colours fails
// both, so the tests assert the one they expect instead of denying the other. The text must match
// the system's ButtonText, not its Text role.
bool LooksEnabled(const QLineEdit* box) {
    const QPalette system = SystemPalette(box);
    return box->isEnabled() &&
           box->palette().color(QPalette::Active, QPalette::Base) == system.color(QPalette::Base) &&
           box->palette().color(QPalette::Active, QPalette::Text) == system.color(QPalette::ButtonText);
}

// Delivers a focus event with a chosen reason without moving the real focus, which gives the
// handler reasons that are hard to produce otherwise. sendEvent runs the handler before returning
// and leaves ownership alone, so the event can live on the stack.
void Focus(QWidget* w, Qt::FocusReason reason) {
    QFocusEvent event(QEvent::FocusIn, reason);
    QCoreApplication::sendEvent(w, &event);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. Each test builds its own dialog
// and settings, so none depends on what an earlier one left behind. Most drive the controls
// through Opening and then look at three places: the stored settings, the recorded message boxes
// and the recorded calls to the opener.
class TestFrmModify : public QObject {
    Q_OBJECT
  private slots:
    // A real box over the dialog while the main window is disabled, as it is while the dialog is
    // open: the box is the dialog's, and the keyboard is back in the refused box once it closes.
    void aRefusalBelongsToTheDialogAndGivesItTheKeyboardBack() {
        QWidget main;
        main.show();
        main.setEnabled(false);
        QtInteraction ui;
        // Gives the interaction a different owner from the one expected. The comparison of
        // boxOwner with the dialog later shows that the dialog names itself for its own messages.
        ui.SetOwner(&main);
        Settings settings;
        // Positional initialization: settings and ui must remain the first two members of the
        // port. The other members keep their defaults.
        ModifyDialogPort port{settings, ui};
        frmModify d(std::move(port), nullptr);
        d.show();
        d.activateWindow();
        // Activation is asynchronous. If the click came before it finished, the focus checked at
        // the end might reflect the late activation and not the return from the box.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.chkReplace[0]->setChecked(true);
        d.txtObject[0]->clear();
        QWidget* boxOwner = nullptr;
        // Must be queued before the click. The message box runs its own event loop and the click
        // does not return until the box is gone, so the timer fires inside that loop and closes
        // it. Without it the test would hang.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            // A failing QVERIFY leaves just this lambda. boxOwner then stays null, and the
            // comparison after the click fails too.
            QVERIFY(box);
            boxOwner = box->parentWidget();
            box->close();
        });
        d.cmdOK->click();
        QCOMPARE(boxOwner, &d);
        // The dialog becomes active again some time after the box closes, and
        // QApplication::focusWidget() is null while no window of the application has the focus.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(QApplication::focusWidget(), d.txtObject[0]);
    }

    void controlsCaptionsAndAccessKeys() {
        Opening o;
        frmModify& d = o.d();
        QCOMPARE(d.windowTitle(), QStringLiteral("リネーム名を編集 - 設定"));
        QVERIFY(!d.isModal());
        struct Caption {
            QWidget* control;
            const char* name;
            const char* text;
        };
        const Caption captions[] = {
            {d.Frame1, "Frame1", "不正文字の置換"},
            {d.chkInjustice, "chkInjustice", "不正な文字はすべて置換する(&I)"},
            {d.Frame2, "Frame2", "任意文字列の置換"},
            {d.Frame5, "Frame5", "検索方法"},
            {d.optFindCtrl_No, "optFindCtrl_No", "通常検索(&N)"},
            {d.optFindCtrl_S, "optFindCtrl_S", "正規表現で検索(&S)"},
            {d.chkIgnoreCase, "chkIgnoreCase", "大文字小文字を無視(&C)"},
            {d.Frame4, "Frame4", ""},
            {d.Label2, "Label2", "検索する文字列"},
            {d.Label3, "Label3", "置換する文字列"},
            {d.Frame3, "Frame3", "文字の変換"},
            {d.chkNarrow, "chkNarrow", "全角を半角へ変換(&N)"},
            {d.chkWide, "chkWide", "半角を全角へ変換(&W)"},
            {d.chkUpper, "chkUpper", "小文字を大文字へ変換(&U)"},
            {d.chkLower, "chkLower", "大文字を小文字へ変換(&L)"},
            {d.chkProper, "chkProper", "文字の先頭を大文字へ変換(&P)"},
            {d.chkNonUnload, "chkNonUnload", "実行後も閉じない(&O)"},
            {d.cmdOK, "cmdOK", "実行"},
            {d.cmdCancel, "cmdCancel", "キャンセル"},
        };
        for (const Caption& c : captions) {
            QCOMPARE(c.control->objectName(), QString::fromLatin1(c.name));
            QString text;
            // The three classes are unrelated, so at most one cast succeeds. A control of some
            // other type would leave the text empty and fail against its expected caption.
            if (auto* box = qobject_cast<QGroupBox*>(c.control)) text = box->title();
            if (auto* button = qobject_cast<QAbstractButton*>(c.control)) text = button->text();
            if (auto* label = qobject_cast<QLabel*>(c.control)) text = label->text();
            QCOMPARE(text, QString::fromUtf8(c.text));
        }
        for (int i = 0; i < frmModify::kRows; ++i) {
            QCOMPARE(d.lblRight[i]->text(), QStringLiteral("→"));
            QCOMPARE(d.chkReplace[i]->text(), QString());
            // Geometry is relative to the parent, so the coordinates in
            // positionsInTwipsAtTheOwnersScale are right only with this nesting: rows in Frame4,
            // and Frame4 and Frame5 in Frame2.
            QCOMPARE(d.chkReplace[i]->parentWidget(), d.Frame4);
            QCOMPARE(d.txtObject[i]->parentWidget(), d.Frame4);
            QCOMPARE(d.txtReplace[i]->parentWidget(), d.Frame4);
        }
        QCOMPARE(d.Frame5->parentWidget(), d.Frame2);
        QCOMPARE(d.Frame4->parentWidget(), d.Frame2);
        QCOMPARE(d.txtRevice->parentWidget(), d.Frame1);
        QCOMPARE(d.chkProper->parentWidget(), d.Frame3);
    }

    // Runs at 96 dpi (15 twips per pixel) and 144 dpi (10). The window's 6495 by 6285 twips become
    // 433 by 419 pixels at the first and 650 by 629 at the second, where both halves round up.
    void positionsInTwipsAtTheOwnersScale() {
        for (const int tpp : {15, 10}) {
            Opening o({.twipsPerPixel = static_cast<double>(tpp)});
            frmModify& d = o.d();
            QCOMPARE(d.size(), QSize(Px(6495, tpp), Px(6285, tpp)));
            QCOMPARE(d.Frame1->geometry(), Twips(120, 180, 6255, 855, tpp));
            QCOMPARE(d.Frame2->geometry(), Twips(120, 1140, 6255, 3315, tpp));
            QCOMPARE(d.Frame5->geometry(), Twips(240, 300, 5835, 735, tpp));
            QCOMPARE(d.Frame4->geometry(), Twips(120, 1020, 6075, 2175, tpp));
            QCOMPARE(d.Frame3->geometry(), Twips(120, 4560, 6255, 1155, tpp));
            QCOMPARE(d.txtRevice->geometry(), Twips(3420, 360, 2535, 270, tpp));
            QCOMPARE(d.cmdOK->geometry(), Twips(3060, 5820, 1575, 375, tpp));
            QCOMPARE(d.cmdCancel->geometry(), Twips(4740, 5820, 1575, 375, tpp));
            for (int i = 0; i < frmModify::kRows; ++i) {
                // Rows are 360 twips apart. The last one starts at 360 + 4 × 360 = 1800 and its
                // 270-twip boxes end at 2070, within Frame4's height of 2175.
                const int top = 360 + 360 * i;
                QCOMPARE(d.chkReplace[i]->geometry(), Twips(120, top, 255, 255, tpp));
                QCOMPARE(d.txtObject[i]->geometry(), Twips(420, top, 2595, 270, tpp));
                // The arrow sits 15 twips below the boxes, which is one pixel at 15. At 10 the
                // first row's 375 rounds to 38 against 36 for the boxes.
                QCOMPARE(d.lblRight[i]->geometry(), Twips(3060, top + 15, 255, 255, tpp));
                QCOMPARE(d.txtReplace[i]->geometry(), Twips(3300, top, 2595, 270, tpp));
            }
            // Captions keep their place but get the room their text needs.
            QCOMPARE(d.chkInjustice->x(), Px(240, tpp));
            // Lower bounds instead of exact sizes, because the room a caption needs depends on the
            // font of the machine running the test.
            QVERIFY(d.optFindCtrl_S->height() >= d.optFindCtrl_S->fontMetrics().height());
            QVERIFY(d.optFindCtrl_S->width() >= d.optFindCtrl_S->sizeHint().width());
            QVERIFY(d.chkNonUnload->height() >= d.chkNonUnload->fontMetrics().height());
            // Nothing sits on a frame's caption, nor below its bottom line.
            for (QGroupBox* frame : {d.Frame1, d.Frame2, d.Frame5, d.Frame3}) {
                // Direct children only: a deeper widget's position is relative to its own parent
                // and cannot be compared with this frame's contentsRect.
                for (const QWidget* child :
                     frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                    QVERIFY2(child->y() >= frame->contentsRect().top(), qPrintable(child->objectName()));
                    QVERIFY2(child->geometry().bottom() <= frame->contentsRect().bottom(),
                             qPrintable(child->objectName()));
                }
            }
        }
    }

    void openingShowsTheStoredRules() {
        Opening o;
        frmModify& d = o.d();
        // Written out instead of read from StoredRules, so the test fails if a row is mixed up on
        // its way into the controls. The alternating checks reveal a shift by one row.
        const bool checks[] = {true, false, true, false, true};
        const char* objects[] = {"a", "c", "e", "", " "};
        const char* replacements[] = {"b", "d", "", "", "f"};
        for (int i = 0; i < frmModify::kRows; ++i) {
            QCOMPARE(d.chkReplace[i]->isChecked(), checks[i]);
            QCOMPARE(d.txtObject[i]->text(), QString::fromUtf8(objects[i]));
            QCOMPARE(d.txtReplace[i]->text(), QString::fromUtf8(replacements[i]));
            QVERIFY(checks[i] ? LooksEnabled(d.txtObject[i]) : LooksDisabled(d.txtObject[i]));
            QVERIFY(checks[i] ? LooksEnabled(d.txtReplace[i]) : LooksDisabled(d.txtReplace[i]));
        }
        QVERIFY(d.chkInjustice->isChecked());
        QCOMPARE(d.txtRevice->text(), QStringLiteral("_"));
        QVERIFY(LooksEnabled(d.txtRevice));
        QVERIFY(d.chkNarrow->isChecked());
        QVERIFY(!d.chkWide->isChecked());
        QVERIFY(d.chkUpper->isChecked());
        QVERIFY(!d.chkLower->isChecked());
        QVERIFY(d.chkProper->isChecked());
        QVERIFY(d.optFindCtrl_S->isChecked());
        QVERIFY(d.optFindCtrl_S->isEnabled());
        QVERIFY(d.chkIgnoreCase->isChecked());
        // Unchecked although the stored value is 1; this box does not take its state from the
        // settings.
        QVERIFY(!d.chkNonUnload->isChecked());
        QVERIFY(d.chkNonUnload->isVisible());
        QVERIFY(!d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        // A second dialog is needed because ownerOnTop is handed over in the port when the dialog
        // is constructed.
        Opening onTop({.ownerOnTop = true});
        QVERIFY(onTop.d().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void enableRulesKeepTheTexts() {
        Opening o;
        frmModify& d = o.d();
        d.chkReplace[1]->click();
        QVERIFY(LooksEnabled(d.txtObject[1]));
        QVERIFY(LooksEnabled(d.txtReplace[1]));
        // setChecked emits toggled but not clicked, so the boxes of a row have to follow its check
        // state. Enabling them from clicks alone would pass the step above and fail here.
        d.chkReplace[0]->setChecked(false);
        QVERIFY(LooksDisabled(d.txtObject[0]));
        QVERIFY(LooksDisabled(d.txtReplace[0]));
        // Switching a row off must not clear it, since OK stores the texts of unchecked rows as
        // well.
        QCOMPARE(d.txtObject[0]->text(), QStringLiteral("a"));
        QCOMPARE(d.txtReplace[0]->text(), QStringLiteral("b"));
        d.chkInjustice->click();
        QVERIFY(LooksDisabled(d.txtRevice));
        QCOMPARE(d.txtRevice->text(), QStringLiteral("_"));
        d.chkInjustice->click();
        QVERIFY(LooksEnabled(d.txtRevice));
        // The other rows are left alone.
        QVERIFY(LooksEnabled(d.txtObject[2]));
        QVERIFY(LooksDisabled(d.txtObject[3]));
    }

    void anEntryBoxGettingTheFocusSelectsItsText() {
        Opening o;
        frmModify& d = o.d();
        // Activation moves the real focus; it must be over before the boxes are looked at.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QLineEdit* box = d.txtObject[0];
        box->setText(QStringLiteral("abcdef"));
        for (const Qt::FocusReason reason :
             {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::OtherFocusReason}) {
            // Moving the cursor drops the selection, so each round starts with nothing selected
            // and cannot pass on the result of the previous reason.
            box->setCursorPosition(2);
            Focus(box, reason);
            QCOMPARE(box->selectedText(), QStringLiteral("abcdef"));
        }
        box->setCursorPosition(2);
        Focus(box, Qt::MouseFocusReason);
        // Polls instead of comparing at once, because for the mouse the selection may arrive from
        // the event loop after the focus event has been handled.
        QTRY_COMPARE(box->selectedText(), QStringLiteral("abcdef"));
        // Coming back from a message box or another window leaves the selection as it was.
        box->setSelection(1, 2);
        Focus(box, Qt::ActiveWindowFocusReason);
        Focus(box, Qt::PopupFocusReason);
        // Lets any postponed selection run before the check; without this a late "select all"
        // would go unnoticed. Start 1 and length 2 in "abcdef" is "bc".
        QCoreApplication::processEvents();
        QCOMPARE(box->selectedText(), QStringLiteral("bc"));
        // The replacement boxes too; the box of invalid characters is not one of them.
        d.txtReplace[4]->setCursorPosition(0);
        Focus(d.txtReplace[4], Qt::TabFocusReason);
        QCOMPARE(d.txtReplace[4]->selectedText(), QStringLiteral("f"));
    }

    void okRefusesTheFirstBadEntryInRowOrder() {
        // A case edits a fresh dialog through enter and then expects one message, one box and the
        // offending character selected in it. The box is given as a function because no dialog
        // exists yet when the table is built. focused is false where the box is disabled and so
        // cannot take the focus.
        struct Case {
            const char* what;
            std::function<void(frmModify&)> enter;
            QString prompt;
            std::function<QLineEdit*(frmModify&)> box;
            QString selected;
            bool focused;
        };
        // Both take a row number and return a function that finds that row's box in whichever
        // dialog the case is run on.
        const auto obj = [](int i) { return [i](frmModify& d) { return d.txtObject[i]; }; };
        const auto rep = [](int i) { return [i](frmModify& d) { return d.txtReplace[i]; }; };
        const std::vector<Case> cases = {
            {"a checked row without search text", [](frmModify& d) { d.txtObject[2]->clear(); }, kEmptySearch,
             obj(2), QString(), true},
            {"a replacement with ?", [](frmModify& d) { d.txtReplace[0]->setText(QStringLiteral("x?y")); },
             kInvalidReplacement, rep(0), QStringLiteral("?"), true},
            {"a backslash reference in regular-expression mode",
             [](frmModify& d) { d.txtReplace[4]->setText(QStringLiteral("x\\1")); }, kInvalidReplacement,
             rep(4), QStringLiteral("\\"), true},
            {"an unchecked row's replacement",
             [](frmModify& d) { d.txtReplace[1]->setText(QStringLiteral("d|")); }, kInvalidReplacement,
             rep(1), QStringLiteral("|"), false},
            {"the earlier row wins whatever its kind",
             [](frmModify& d) {
                 // Two faults at once: row 1 has a bad replacement and row 2 lacks its search
                 // text. Row 1 must win, which rules out checking all search texts first and the
                 // replacements afterwards.
                 d.txtReplace[1]->setText(QStringLiteral("*"));
                 d.txtObject[2]->clear();
             },
             kInvalidReplacement, rep(1), QStringLiteral("*"), false},
            {"a row's search text before its replacement",
             [](frmModify& d) {
                 d.txtObject[0]->clear();
                 d.txtReplace[0]->setText(QStringLiteral(":"));
             },
             kEmptySearch, obj(0), QString(), true},
            {"the rows before the replacement of invalid characters",
             [](frmModify& d) {
                 // The bad character in txtRevice is entered as well but must not be reported: the
                 // five rows are checked before it.
                 d.txtRevice->setText(QStringLiteral("<"));
                 d.txtReplace[3]->setText(QStringLiteral(">"));
             },
             kInvalidReplacement, rep(3), QStringLiteral(">"), false},
            {"an invalid replacement of invalid characters",
             [](frmModify& d) { d.txtRevice->setText(QStringLiteral("_/_")); }, kInvalidReplacement,
             [](frmModify& d) { return d.txtRevice; }, QStringLiteral("/"), true},
            {"the same while that replacement is switched off",
             [](frmModify& d) {
                 // txtRevice is validated even with chkInjustice off. The character is still
                 // selected, but the disabled box does not receive the focus.
                 d.txtRevice->setText(QStringLiteral("ab\""));
                 d.chkInjustice->setChecked(false);
             },
             kInvalidReplacement, [](frmModify& d) { return d.txtRevice; }, QStringLiteral("\""), false},
        };
        for (const Case& c : cases) {
            // A new dialog and new settings for each case, so the faults entered for one case
            // cannot trigger the message of the next.
            Opening o;
            frmModify& d = o.d();
            d.chkNonUnload->setChecked(true);
            // An unrelated valid change. The stored Wide is 0, so storing anything before the
            // checks are finished would show up in SameRules.
            d.chkWide->setChecked(true);
            c.enter(d);
            // Puts the focus in a known place. A programmatic click does not move it, so it is
            // still on Cancel afterwards unless the refusal moves it.
            d.cmdCancel->setFocus();
            d.cmdOK->click();

            QVERIFY2(o.ui.boxes.size() == 1, c.what);
            QCOMPARE(o.ui.boxes[0].prompt, c.prompt);
            QCOMPARE(o.ui.boxes[0].title, QStringLiteral("設定"));
            QCOMPARE(o.ui.boxes[0].icon, MsgIcon::Exclamation);
            QCOMPARE(o.ui.boxes[0].buttons, MsgButtons::Ok);
            QVERIFY2(o.ui.boxes[0].owner == &d, "the dialog owns its message");
            QLineEdit* box = c.box(d);
            QVERIFY2(box->selectedText() == c.selected, c.what);
            // The window's own focusWidget() remembers its child with the focus even while the
            // window is inactive, so this loop needs no wait for activation.
            QVERIFY2((d.focusWidget() == box) == c.focused, c.what);
            if (!c.focused) QVERIFY2(d.focusWidget() == d.cmdCancel, c.what);
            QVERIFY2(SameRules(o.settings, StoredRules()), "nothing is stored");
            QVERIFY(o.calls.empty());
            QVERIFY(d.isVisible());
        }
    }

    void okAcceptsAnUncheckedRowWithoutSearchText() {
        Opening o;
        // Keeps the dialog open after the run, which is why the calls hold "run checked" without
        // "closed". The stored rules supply the unchecked row without search text.
        o.d().chkNonUnload->setChecked(true);
        o.d().cmdOK->click();
        QVERIFY(o.ui.boxes.empty());
        QCOMPARE(o.calls, std::vector<QString>{QStringLiteral("run checked")});
    }

    void okStoresEveryFieldThenClosesAndRuns() {
        Opening o({.modifyAllItems = true});
        frmModify& d = o.d();
        d.chkReplace[0]->setChecked(false);  // its texts stay stored
        d.chkReplace[3]->setChecked(true);
        d.txtObject[3]->setText(QStringLiteral("g"));
        d.txtReplace[3]->setText(QStringLiteral("h"));
        d.chkInjustice->setChecked(false);
        d.txtRevice->setText(QStringLiteral("-"));
        d.optFindCtrl_No->setChecked(true);
        d.chkIgnoreCase->setChecked(false);
        d.chkNarrow->setChecked(false);
        d.chkWide->setChecked(true);
        d.chkUpper->setChecked(false);
        d.chkLower->setChecked(true);
        d.chkProper->setChecked(false);
        // Checks the order from inside the batch: by the time it runs, the dialog must already be
        // hidden. Opening owns the dialog, so d is still valid here and after the click.
        o.duringRun = [&] { QVERIFY(!d.isVisible()); };
        d.cmdOK->click();

        QVERIFY(o.ui.boxes.empty());
        Settings expected = StoredRules();
        // Just the flag changes. The texts "a" and "b" of the switched-off row must be stored
        // again as they were.
        expected.Replace[0].ReplaceFlag = 0;
        expected.Replace[3] = {1, QStringLiteral("g"), QStringLiteral("h")};
        expected.ReviceFlag = 0;
        expected.ReviceText = QStringLiteral("-");
        expected.FindCtrl = 0;
        expected.IgnoreCase = 0;
        expected.Narrow = 0;
        expected.Wide = 1;
        expected.Upper = 0;
        expected.Lower = 1;
        expected.Proper = 0;
        // Falls from the stored 1 to 0 because the box opened unchecked and was not touched.
        expected.NonUnload = 0;
        QVERIFY(SameRules(o.settings, expected));
        // The opener is released before the batch starts. The parentheses around the vector keep
        // the commas in its braces from splitting the macro's arguments.
        QCOMPARE(o.calls, (std::vector<QString>{QStringLiteral("closed"), QStringLiteral("run all")}));
        QVERIFY(!d.isVisible());
    }

    void keepOpenRunsWithTheDialogStillOpen() {
        Opening o;
        frmModify& d = o.d();
        d.chkNonUnload->setChecked(true);
        bool disabledDuringRun = false;
        o.duringRun = [&] {
            // The calls that follow use the methods directly, since clicking a button of a
            // disabled dialog does nothing and would not test whether OK and Cancel themselves
            // refuse.
            disabledDuringRun = !d.isEnabled();
            // Neither a second run nor closing while the batch reads the rules.
            d.OK();
            d.close();
            d.Cancel();
        };
        d.cmdOK->click();
        QVERIFY(disabledDuringRun);
        QCOMPARE(o.settings.NonUnload, 1);
        // A single entry shows that the nested OK started no second run and that neither close nor
        // Cancel released the opener.
        QCOMPARE(o.calls, std::vector<QString>{QStringLiteral("run checked")});
        QVERIFY(d.isVisible());
        QVERIFY(d.isEnabled());
        QVERIFY(d.chkNonUnload->isChecked());

        // A second run from the same dialog, then closing it.
        o.duringRun = nullptr;
        d.cmdOK->click();
        d.cmdCancel->click();
        QCOMPARE(o.calls, (std::vector<QString>{QStringLiteral("run checked"), QStringLiteral("run checked"),
                                                QStringLiteral("closed")}));
    }

    void heldForTheOpenersOperationItNeitherRunsStoresNorCloses() {
        Opening o;
        frmModify& d = o.d();
        // A pending change, so that an OK getting through the hold would alter the stored Wide and
        // be caught by SameRules.
        d.chkWide->setChecked(true);
        d.SetOwnerBusy(true);
        QVERIFY(!d.isEnabled());
        d.OK();
        d.close();
        d.Cancel();
        QVERIFY(o.calls.empty());
        QVERIFY(SameRules(o.settings, StoredRules()));
        QVERIFY(d.isVisible());
        d.SetOwnerBusy(false);
        QVERIFY(d.isEnabled());

        // An operation of the opener that ends inside the dialog's own run does not free it early.
        d.chkNonUnload->setChecked(true);
        bool stillHeld = false;
        // Two holds overlap here, the dialog's own run and the opener's operation. Ending the
        // inner one must leave the dialog disabled; it is enabled again only after the run
        // returns.
        o.duringRun = [&] {
            d.SetOwnerBusy(true);
            d.SetOwnerBusy(false);
            stillHeld = !d.isEnabled();
        };
        d.cmdOK->click();
        QVERIFY(stillHeld);
        QVERIFY(d.isEnabled());
        QCOMPARE(o.calls, std::vector<QString>{QStringLiteral("run checked")});
    }

    void theKeepOpenBoxOpensUncheckedEveryTime() {
        Opening o;
        o.d().chkNonUnload->setChecked(true);
        o.d().cmdOK->click();
        QCOMPARE(o.settings.NonUnload, 1);
        o.d().Cancel();
        // Reopens on the same settings object, in which NonUnload is now 1, so the unchecked box
        // cannot come from a default value.
        o.Open({});
        QVERIFY(!o.d().chkNonUnload->isChecked());
    }

    void withoutTheRegexLibraryPlainSearchIsStored() {
        // The stored FindCtrl is 1, a choice that cannot be offered here. The dialog falls back to
        // the plain search option, and OK then overwrites the stored 1 with 0.
        Opening o({.regexAvailable = false});
        frmModify& d = o.d();
        QVERIFY(d.optFindCtrl_No->isChecked());
        QVERIFY(!d.optFindCtrl_S->isChecked());
        QVERIFY(!d.optFindCtrl_S->isEnabled());
        QVERIFY(d.chkIgnoreCase->isEnabled());
        d.cmdOK->click();
        QCOMPARE(o.settings.FindCtrl, 0);
        QCOMPARE(o.calls, (std::vector<QString>{QStringLiteral("closed"), QStringLiteral("run checked")}));
    }

    void settingsOnlyStoresWithoutRunning() {
        // modifyAllItems is set as well, to show that settingsOnly wins and neither kind of run is
        // started.
        Opening o({.settingsOnly = true, .modifyAllItems = true});
        frmModify& d = o.d();
        QVERIFY(d.SettingsOnly());
        QCOMPARE(d.cmdOK->text(), QStringLiteral("OK"));
        QVERIFY(!d.chkNonUnload->isVisible());
        d.chkWide->setChecked(true);
        d.cmdOK->click();
        QCOMPARE(o.settings.Wide, 1);
        // The hidden box still supplies the value: it is unchecked, so the stored 1 becomes 0.
        QCOMPARE(o.settings.NonUnload, 0);
        QCOMPARE(o.calls, std::vector<QString>{QStringLiteral("closed")});
        QVERIFY(!d.isVisible());

        // The checks apply in this mode too.
        Opening bad({.settingsOnly = true});
        bad.d().txtReplace[0]->setText(QStringLiteral("?"));
        bad.d().cmdOK->click();
        QCOMPARE(bad.ui.boxes.size(), size_t{1});
        QVERIFY(bad.calls.empty());
    }

    void everyWayOfClosingStoresNothingAndReleasesTheOpenerOnce() {
        const std::vector<std::pair<const char*, std::function<void(frmModify&)>>> ways = {
            {"cancel", [](frmModify& d) { d.cmdCancel->click(); }},
            {"escape", [](frmModify& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
            {"close box", [](frmModify& d) { d.close(); }},
        };
        for (const auto& [what, close] : ways) {
            Opening o;
            frmModify& d = o.d();
            d.chkWide->setChecked(true);
            d.txtObject[0]->setText(QStringLiteral("zzz"));
            close(d);
            QVERIFY2(!d.isVisible(), what);
            QVERIFY2(SameRules(o.settings, StoredRules()), what);
            // Closing again by both routes must add nothing: the opener is told "closed" once,
            // however often the dialog is asked to close.
            d.close();
            d.Cancel();
            QVERIFY2(o.calls == std::vector<QString>{QStringLiteral("closed")}, what);
        }
    }

    void enterInAnEntryBoxDoesNotRun() {
        Opening o;
        frmModify& d = o.d();
        // Key_Return is the main keyboard's key and Key_Enter the keypad's. In a QDialog either
        // one can reach a default button from a line edit, which would start the batch here.
        QTest::keyClick(d.txtObject[0], Qt::Key_Return);
        QTest::keyClick(d.txtRevice, Qt::Key_Enter);
        QVERIFY(o.calls.empty());
        QVERIFY(o.ui.boxes.empty());
        QVERIFY(d.isVisible());
    }

    void openDeletesTheDialogOnceClosed() {
        Settings settings;
        ScriptedInteraction ui;
        int closed = 0;
        // The dialog deletes itself, and QPointer turns null when that happens. The settings, ui
        // and counter it uses are declared earlier and so outlive it.
        QPointer<frmModify> dialog =
            frmModify::Open({.settings = settings, .ui = ui, .onClosed = [&] { ++closed; }}, nullptr);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        dialog->cmdCancel->click();
        // Deletion on close is a posted event that ordinary event processing can leave waiting at
        // this loop level. Sending that event type explicitly carries it out now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
        QCOMPARE(closed, 1);
    }
};

}  // namespace saffrel

// Supplies main with an application object and runs the class. The .moc file has to be included
// after it because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(saffrel::TestFrmModify)
#include "qtest_frmModify.moc"
