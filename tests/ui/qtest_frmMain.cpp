// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "Controls.h"
#include "RecordingQtInteraction.h"
#include "app/Application.h"
#include "filelist/ApplyRenames.h"
#include "filelist/DetailText.h"
#include "filelist/FolderLoader.h"
#include "ui/frmMain.h"

namespace saffrel {

using test::RecordingQtInteraction;
using namespace test;

namespace {

// The window's outer rectangle once the window system has stopped moving it.
QRect SettledFrame(const QWidget& window) {
    QRect last = window.frameGeometry();
    int unchanged = 0;
    for (int i = 0; i < 100 && unchanged < 6; ++i) {
        QTest::qWait(50);
        const QRect now = window.frameGeometry();
        unchanged = now == last && window.isVisible() ? unchanged + 1 : 0;
        last = now;
    }
    return last;
}

}  // namespace

class TestFrmMain : public QObject {
    Q_OBJECT
  private slots:
    void controlsCarryTheirInitialTexts() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        QCOMPARE(w.windowTitle(), QStringLiteral("Saffrel"));
        QCOMPARE(w.PanelText(1), QStringLiteral("手動適応モード"));
        QCOMPARE(w.PanelText(2), QStringLiteral("プレイヤー待機中..."));
        QCOMPARE(Control<QLineEdit>(w, "txtFileInfo")->text(),
                 QStringLiteral("サイズ： --- バイト / 種類： ---"));
        QCOMPARE(Control<QLineEdit>(w, "txtFileDetail")->text(), QStringLiteral("---"));
        QCOMPARE(Control<QLabel>(w, "lblTime")->text(), QStringLiteral("00:00 / 00:00"));
        QVERIFY(!Control<QLineEdit>(w, "txtAlterTitle")->isEnabled());
        QVERIFY(Control<QLineEdit>(w, "txtFileName")->isReadOnly());
        QVERIFY(!Control<QLineEdit>(w, "txtAlterTitle")->isReadOnly());
        QCOMPARE(Control<QTreeView>(w, "lvwFiles")->model()->columnCount(), 6);
        QCOMPARE(Control<QTreeView>(w, "lvwFiles")->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("著作権/アーティスト"));
    }

    void menuBarHasFourMenusWithTheirCaptionsAndShortcuts() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        const QList<QAction*> menus = w.menuBar()->actions();
        QCOMPARE(menus.size(), 4);
        QCOMPARE(menus[0]->text(), QStringLiteral("ファイル(&F)"));
        QCOMPARE(menus[1]->text(), QStringLiteral("編集(&E)"));
        QCOMPARE(menus[2]->text(), QStringLiteral("設定(&S)"));
        QCOMPARE(menus[3]->text(), QStringLiteral("ヘルプ(&H)"));
        struct Item {
            QAction* action;
            const char* caption;
            QKeySequence key;
        };
        const Item items[] = {
            {Action(w, "mnuFolderReference"), "フォルダ参照(&F)...", QKeySequence(Qt::CTRL | Qt::Key_F)},
            {Action(w, "mnuFileLoad"), "ファイル読み込み(&S)...", QKeySequence(Qt::CTRL | Qt::Key_O)},
            {Action(w, "mnuAllClear"), "リストクリア(&C)", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
            {Action(w, "mnuUpdate"), "ファイルに適応(&U)", QKeySequence(Qt::CTRL | Qt::Key_U)},
            {Action(w, "mnuRename"), "タイトルにリネーム(&R)", QKeySequence(Qt::CTRL | Qt::Key_R)},
            {Action(w, "mnuModify"), "リネーム名を編集(&E)...", QKeySequence(Qt::CTRL | Qt::Key_E)},
            {Action(w, "mnuMove"), "ファイルを移動(&M)...", QKeySequence(Qt::CTRL | Qt::Key_M)},
            {Action(w, "mnuAllChk"), "すべてチェックを付ける(&C)", QKeySequence(Qt::CTRL | Qt::Key_A)},
            {Action(w, "mnuTurnChk"), "チェック反転(&T)", QKeySequence(Qt::CTRL | Qt::Key_T)},
            {Action(w, "mnuShowHelp"), "ヘルプの表示(&H)...", QKeySequence(Qt::Key_F1)},
            {Action(w, "mnuExit"), "閉じる(&X)", {}},
            {Action(w, "mnuOptionDefaultExit"), "設定をデフォルトに戻して終了(&D)", {}},
            {Action(w, "mnuFront"), "常に手前に表示(&F)", {}},
        };
        for (const Item& item : items) {
            QCOMPARE(item.action->text(), QString::fromUtf8(item.caption));
            QCOMPARE(item.action->shortcut(), item.key);
        }
        // Separators where the menu tree has them: File has three, Edit five.
        auto separators = [](QMenu* m) {
            int n = 0;
            for (QAction* a : m->actions()) n += a->isSeparator() ? 1 : 0;
            return n;
        };
        QCOMPARE(separators(Menu(w, "mnuFile")), 3);
        QCOMPARE(separators(Menu(w, "mnuEdit")), 5);
        QCOMPARE(separators(Menu(w, "mnulvwFiles_RClk_Menu")), 3);
        QCOMPARE(Menu(w, "mnulvwFiles_RClk_Menu")->defaultAction(), Action(w, "mnuPlay"));
    }

    void toolbarHasSevenButtonsWithTooltips() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        const std::array<const char*, 9> tips = {
            "フォルダ参照",     "再読み込み",     "ファイルに適応", nullptr, "タイトルにリネーム",
            "リネーム名を編集", "ファイルを移動", nullptr,          "設定"};
        for (size_t i = 0; i < tips.size(); ++i) {
            if (!tips[i]) {
                QVERIFY(w.findChild<QToolButton*>(QStringLiteral("tbrButton%1").arg(i + 1)) == nullptr);
                continue;
            }
            QCOMPARE(ToolButton(w, i + 1)->toolTip(), QString::fromUtf8(tips[i]));
        }
        QCOMPARE(Action(w, "tbrAllUpdate")->text(), QStringLiteral("すべてファイルに適応(&A)"));
        QCOMPARE(Action(w, "tbrAllRename")->text(), QStringLiteral("すべてタイトルにリネーム(&R)"));
        QCOMPARE(Action(w, "tbrAllModify")->text(), QStringLiteral("すべてリネーム名を編集(&A)"));
        QCOMPARE(Action(w, "tbrAllMove")->text(), QStringLiteral("すべてファイルを移動(&A)"));
    }

    void resizeLaysOutAndKeepsTheMinimum() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int tpp = w.TwipsPerPixel();
        w.SetOuterSizeTwips(6000, 5000);
        QTRY_COMPARE(w.OuterGeometryTwips().width() / tpp, 6870 / tpp);
        QCOMPARE(w.OuterGeometryTwips().height() / tpp, 5580 / tpp);
        w.SetOuterSizeTwips(12000, 9000);
        QTRY_COMPARE(w.OuterGeometryTwips().width() / tpp, 12000 / tpp);
        const int clientW = Control<QWidget>(w, "client")->width() * tpp;
        QCOMPARE(Control<QTreeView>(w, "lvwFiles")->width(), (clientW - 60) / tpp);
        QCOMPARE(Control<QFrame>(w, "fraMusicPlayer")->y(),
                 (Control<QWidget>(w, "client")->height() * tpp - 1125) / tpp);
    }

    void missingHelpFileIsReported() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        w.ShowHelp();  // no page is named after a test executable
        QCOMPARE(ui.scripted.boxes.size(), size_t{1});
        QCOMPARE(ui.scripted.boxes[0].prompt, QStringLiteral("ヘルプファイルが開けませんでした"));
        QCOMPARE(ui.scripted.boxes[0].title, QStringLiteral("ヘルプの表示"));
        QCOMPARE(ui.scripted.boxes[0].icon, MsgIcon::Critical);
    }

    // The offscreen platform, like a machine without a browser, cannot open a page: the page that
    // exists is then reported as the missing one is.
    void helpPageThatCannotBeOpenedIsReported() {
        const QString page = QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                             QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                             QStringLiteral(".html");
        {
            QFile f(page);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html><title>help</title></html>");
        }
        const auto removePage = qScopeGuard([&page] { QFile::remove(page); });
        RecordingQtInteraction ui;
        Application app(ui);
        app.window().ShowHelp();
        QCOMPARE(ui.scripted.boxes.size(), size_t{1});
        QCOMPARE(ui.scripted.boxes[0].prompt, QStringLiteral("ヘルプファイルが開けませんでした"));
        QCOMPARE(ui.scripted.boxes[0].title, QStringLiteral("ヘルプの表示"));
        QCOMPARE(ui.scripted.boxes[0].icon, MsgIcon::Critical);
    }

    void disablingTheMainWindowKeepsOwnedWindowsUsable() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        auto* owned = new QWidget(&w, Qt::Dialog);
        w.SetMainEnabled(false);
        QVERIFY(!w.menuBar()->isEnabled());
        QVERIFY(!Control<QWidget>(w, "client")->isEnabled());
        QVERIFY(owned->isEnabled());
        w.SetMainEnabled(true);
        QVERIFY(Control<QWidget>(w, "client")->isEnabled());
    }

    // The progress window stands over the middle of the main window, where the loading overlay is,
    // but below the overlay's caption so that both can be read.
    void progressWindowShowsBelowTheOverlayCaption() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        w.move(40, 10);  // inside the offscreen platform's screen of 800 x 600
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.SetOverlayCaption(QStringLiteral("フォルダ内を検索しています...\n検索対象 : /music/"));
        w.SetOverlayShown(true);
        bool cancel = false;
        const std::unique_ptr<ProgressView> view = w.CreateProgressWindow(cancel);
        auto* progress = dynamic_cast<QWidget*>(view.get());
        QVERIFY(progress);
        QTRY_VERIFY(progress->isVisible());
        const QLabel* caption = Control<QLabel>(w, "lblPicNowLoding");
        const int captionBottom = caption->mapToGlobal(QPoint(0, caption->height())).y();
        const QRect shown = progress->frameGeometry();
        QVERIFY2(shown.top() >= captionBottom,
                 qPrintable(QStringLiteral("top %1, caption bottom %2").arg(shown.top()).arg(captionBottom)));
        QVERIFY(shown.top() < w.frameGeometry().bottom());
        QVERIFY(qAbs(shown.center().x() - w.frameGeometry().center().x()) <= 1);
    }

    // A shortcut runs its command exactly when the menu's rules enable it, whether or not the menu
    // has been opened since the list changed; toolbar buttons are never greyed.
    void shortcutsFollowTheEnablingRulesOfTheirMenu() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        Session& s = w.session();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTreeView* list = Control<QTreeView>(w, "lvwFiles");
        list->setFocus();
        const auto fill = [&s] {
            std::vector<FileItem> items(2);
            for (size_t i = 0; i < items.size(); ++i) {
                items[i].RenameName = QStringLiteral("new%1").arg(i);
                items[i].Location = QStringLiteral("/nonexistent/old%1.mp3").arg(i);
                items[i].Checked = true;
            }
            s.list.Append(std::move(items));
        };
        const QString applyPrompt = QStringLiteral("チェックアイテムのリネーム名をファイルに適応します");
        const auto asked = [&ui](const QString& head) {
            const bool found = !ui.scripted.boxes.empty() && ui.scripted.boxes.back().prompt.startsWith(head);
            ui.scripted.boxes.clear();
            return found;
        };

        // Empty list: Ctrl+U is disabled by its rule even though no menu has been opened yet.
        QTest::keyClick(list, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(!asked(applyPrompt));

        // The menu was last evaluated on an empty list; after a load the shortcut works at once.
        w.EvaluateFileMenuNow();
        fill();
        ui.scripted.Answer(MsgAnswer::No);
        QTest::keyClick(list, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(asked(applyPrompt));
        ui.scripted.Answer(MsgAnswer::Cancel);
        QTest::keyClick(list, Qt::Key_Delete, Qt::ShiftModifier);
        QVERIFY(asked(QStringLiteral("現在の編集内容を破棄して、リストをクリアします")));

        // Automatic apply mode disables Ctrl+U, with the menu still enabled from before.
        s.settings.AutoUpdate = 1;
        QTest::keyClick(list, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(!asked(applyPrompt));
        QVERIFY(ui.scripted.boxes.empty());

        // The rename-name box's own editing keys give way to the menu's: Ctrl+A checks every
        // item instead of selecting the box's text, and Ctrl+U applies instead of wiping the name,
        // or does nothing when its rule disables it.
        auto* box = Control<QLineEdit>(w, "txtAlterTitle");
        s.list.SelectOnly(1);
        ShowDetails(s, 1);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        s.list.SetChecked(1, false);
        s.list.SetChecked(2, false);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(s.list.CheckedCount(), 2);
        QVERIFY(!box->hasSelectedText());
        QTest::keyClick(box, Qt::Key_U, Qt::ControlModifier);  // automatic mode: disabled
        QCOMPARE(box->text(), QStringLiteral("new0"));
        QVERIFY(!asked(applyPrompt));
        s.settings.AutoUpdate = 0;
        ui.scripted.Answer(MsgAnswer::No);
        QTest::keyClick(box, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(asked(applyPrompt));
        QCOMPARE(box->text(), QStringLiteral("new0"));
        s.settings.AutoUpdate = 1;
        list->setFocus();

        // While long work has the window disabled, no shortcut starts a command inside it.
        s.settings.AutoUpdate = 0;
        w.SetMainEnabled(false);
        QTest::keyClick(&w, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(!asked(applyPrompt));
        w.SetMainEnabled(true);

        // Toolbar buttons keep their own click conditions and are never greyed by the menus' rules.
        s.settings.AutoUpdate = 1;
        w.EvaluateFileMenuNow();
        w.EvaluateEditMenuNow();
        w.EvaluateDropDownsNow();
        for (int b : {1, 2, 3, 5, 6, 7, 9}) QVERIFY(ToolButton(w, b)->isEnabled());
        QTest::mouseClick(ToolButton(w, 3), Qt::LeftButton);  // automatic mode: nothing
        QVERIFY(ui.scripted.boxes.empty());
        s.list.RemoveAll();
        w.EvaluateFileMenuNow();
        for (int b : {1, 2, 3, 5, 6, 7, 9}) QVERIFY(ToolButton(w, b)->isEnabled());
    }

    // The list used from the keyboard: the detail area follows the current row, the current row
    // follows the selection a command makes, Space checks the current row from any column, and a
    // right-button press is a click on the row before its menu opens.
    void listFollowsTheKeyboard() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        Session& s = w.session();
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.close();
            QVERIFY(!AddFile(s, f.fileName()));
        }
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTreeView* list = Control<QTreeView>(w, "lvwFiles");
        QLineEdit* fileName = Control<QLineEdit>(w, "txtFileName");
        const auto rowCentre = [list](int row, int column) {
            return list->visualRect(list->model()->index(row, column)).center();
        };
        const auto shows = [&](int index) {
            return fileName->text().endsWith(QFileInfo(s.list.Item(index).Location).fileName());
        };

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(0, 2));
        QVERIFY(shows(1));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(s.list.FirstSelectedIndex(), 2);
        QVERIFY(shows(2));
        QTest::keyClick(list, Qt::Key_End);
        QVERIFY(shows(3));

        // A command selects the failing row of an apply: the keyboard goes on from there.
        ReportApplyError(s, 1);
        QCOMPARE(list->currentIndex().row(), 0);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(s.list.FirstSelectedIndex(), 2);
        QVERIFY(shows(2));

        // Space toggles the check of the current row although the keyboard is on its title cell.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(2, 1));
        QCOMPARE(list->currentIndex().column(), 1);
        QVERIFY(s.list.Item(3).Checked);
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(!s.list.Item(3).Checked);
        QCOMPARE(w.PanelText(3), QStringLiteral("チェック数： 2"));
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(s.list.Item(3).Checked);
        QCOMPARE(w.PanelText(3), QStringLiteral("チェック数： 3"));

        // The right button on another row shows that row, then opens the pop-up for it.
        // Pressed through the window, as the platform delivers it, so the press brings its
        // context-menu event with it.
        QMenu* popup = Menu(w, "mnulvwFiles_RClk_Menu");
        const QPoint onRow1 = list->viewport()->mapTo(&w, rowCentre(0, 3));
        QTest::mousePress(w.windowHandle(), Qt::RightButton, {}, onRow1);
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(shows(1));
        QVERIFY(Action(w, "mnuThisUpdate")->isEnabled());
        popup->close();
        QTest::mouseRelease(w.windowHandle(), Qt::RightButton, {}, onRow1);
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(shows(2));
    }

    void controlsHaveNamesForScreenReaders() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        const auto accessibleName = [](QWidget* widget) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
            return a ? a->text(QAccessible::Name) : QString();
        };
        for (int b : {1, 2, 3, 5, 6, 7, 9})
            QCOMPARE(accessibleName(ToolButton(w, b)), ToolButton(w, b)->toolTip());
        const struct {
            const char* control;
            const char* name;
        } named[] = {{"cmdPlay", "再生"},
                     {"cmdStop", "停止"},
                     {"chkRepeat", "リピート"},
                     {"txtFileName", "ファイル名"},
                     {"txtFileInfo", "ファイル情報"},
                     {"txtFileDetail", "データ詳細"},
                     {"txtTitle", "タイトル"},
                     {"txtAlterTitle", "リネーム名"}};
        for (const auto& n : named) {
            QWidget* control = Control<QWidget>(w, n.control);
            QCOMPARE(accessibleName(control), QString::fromUtf8(n.name));
        }
        // The boxes are tied to their labels, not merely named like them.
        for (QLabel* label : Control<QFrame>(w, "fraFileInfo")->findChildren<QLabel*>())
            QVERIFY2(label->buddy(), qPrintable(label->text()));
        QCOMPARE(Control<QPushButton>(w, "cmdPlay")->toolTip(), QStringLiteral("再生"));
    }

    void repeatBoxIsAPictureCheckBox() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* repeat = Control<QCheckBox>(w, "chkRepeat");
        QCOMPARE(repeat->size(), QSize(25, 25));
        const QImage up = repeat->grab().toImage();
        // The whole picture takes the click, its corners too.
        for (const QPoint at : {QPoint(2, 2), QPoint(22, 22), QPoint(12, 12)}) {
            const bool before = repeat->isChecked();
            QTest::mouseClick(repeat, Qt::LeftButton, {}, at);
            QCOMPARE(repeat->isChecked(), !before);
        }
        QVERIFY(repeat->isChecked());
        QVERIFY(repeat->grab().toImage() != up);  // pressed in while checked
        w.SetRepeatState(2);
        QCOMPARE(w.RepeatState(), qint16{2});
        QVERIFY(repeat->grab().toImage() != up);
    }

    void toolbarPicturesAreOfOneSizeAndTheOptionsAreNoInformation() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        for (int b : {1, 2, 3, 5, 6, 7, 9})
            QCOMPARE(ToolButton(w, b)->icon().actualSize(QSize(32, 32)), QSize(32, 32));
        const QImage options = ToolButton(w, 9)->icon().pixmap(32, 32).toImage();
        for (QStyle::StandardPixmap information :
             {QStyle::SP_FileDialogInfoView, QStyle::SP_MessageBoxInformation})
            QVERIFY(options != w.style()->standardIcon(information).pixmap(32, 32).toImage());
    }

    // While long work runs, the window's contents are disabled; the overlay over the list is not
    // part of them and stays readable.
    void loadingCaptionIsNotGreyed() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.SetMainEnabled(false);
        w.SetListShown(false);
        w.SetOverlayShown(true);
        for (const char* name : {"lblNowloading", "picNowLoding", "lblPicNowLoding"}) {
            QLabel* label = Control<QLabel>(w, name);
            QVERIFY2(label->isVisible() && label->isEnabled(), name);
        }
        QVERIFY(!Control<QTreeView>(w, "lvwFiles")->isVisible());
        QVERIFY(!Control<QWidget>(w, "client")->isEnabled());
        // The caption stays over the list's place.
        const QWidget* listView = Control<QTreeView>(w, "lvwFiles");
        const QRect list(listView->mapTo(&w, QPoint(0, 0)), listView->size());
        QVERIFY(list.contains(Control<QLabel>(w, "lblPicNowLoding")->mapTo(&w, QPoint(0, 0))));
        w.SetOverlayShown(false);
        w.SetMainEnabled(true);
        QVERIFY(!Control<QLabel>(w, "lblPicNowLoding")->isVisible());
    }

    void statusPanelsKeepTheirWidthsAndThePlayerPanelTakesTheRest() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int tpp = w.TwipsPerPixel();
        const auto px = [tpp](int twips) { return qRound(double(twips) / tpp); };
        int playerWidth = 0;
        for (int outerWidth : {9520, 12000}) {
            w.SetOuterSizeTwips(outerWidth, 6655);
            QTRY_COMPARE(w.OuterGeometryTwips().width(), outerWidth);
            // The mode panel holds its text whole, never more than its designed width.
            const QFontMetrics metrics(Panel(w, 1)->font());
            QVERIFY(Panel(w, 1)->width() <= px(3175));
            QVERIFY(Panel(w, 1)->width() >= metrics.horizontalAdvance(QStringLiteral("自動適応モード")));
            // At the designed width the player's status is still read whole.
            QVERIFY(Panel(w, 2)->width() >= metrics.horizontalAdvance(QStringLiteral("プレイヤー待機中...")));
            QCOMPARE(Panel(w, 3)->width(), px(2822));
            QCOMPARE(Panel(w, 4)->width(), px(2822));
            const QWidget* bar = Control<QWidget>(w, "StatusBar");
            QVERIFY(Panel(w, 4)->geometry().right() < bar->width());
            QVERIFY(Panel(w, 2)->width() > playerWidth);
            playerWidth = Panel(w, 2)->width();
        }
    }

    void alwaysOnTopTogglesTheFlagAndTheMark() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.ToggleFront();
        QVERIFY(Action(w, "mnuFront")->isChecked());
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w.isVisible());
        w.ToggleFront();
        QVERIFY(!Action(w, "mnuFront")->isChecked());
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // Under a window manager (the window-manager round trip runs this on X with openbox) the frame
    // comes and goes with the native window; the window must stay where it stood, switch after switch.
    void alwaysOnTopKeepsThePlaceAndTheSize() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        w.SetOuterLeftTwips(3000);
        w.SetOuterTopTwips(1500);
        w.SetOuterSizeTwips(9520, 6655);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect shown = SettledFrame(w);
        const QRect twips = w.OuterGeometryTwips();
        for (int i = 0; i < 4; ++i) {
            w.ToggleFront();
            QCOMPARE(w.IsFront(), i % 2 == 0);
            QCOMPARE(SettledFrame(w), shown);
            QVERIFY(w.isVisible());
        }
        QCOMPARE(w.OuterGeometryTwips(), twips);
    }
};

}  // namespace saffrel

QTEST_MAIN(saffrel::TestFrmMain)
#include "qtest_frmMain.moc"
