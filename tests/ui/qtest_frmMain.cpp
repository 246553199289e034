#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "RecordingQtInteraction.h"
#include "ui/frmMain.h"

namespace saffrel {

using test::RecordingQtInteraction;

class TestFrmMain : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirInitialTexts() {
        RecordingQtInteraction ui;
        frmMain w(ui);
        QCOMPARE(w.windowTitle(), QStringLiteral("Saffrel"));
        QCOMPARE(w.PanelText(1), QStringLiteral("手動適応モード"));
        QCOMPARE(w.PanelText(2), QStringLiteral("プレイヤー待機中..."));
        QCOMPARE(w.txtFileInfo->text(), QStringLiteral("サイズ： --- バイト / 種類： ---"));
        QCOMPARE(w.txtFileDetail->text(), QStringLiteral("---"));
        QCOMPARE(w.lblTime->text(), QStringLiteral("00:00 / 00:00"));
        QVERIFY(!w.txtAlterTitle->isEnabled());
        QVERIFY(w.txtFileName->isReadOnly());
        QVERIFY(!w.txtAlterTitle->isReadOnly());
        QCOMPARE(w.lvwFiles->model()->columnCount(), 6);
        QCOMPARE(w.lvwFiles->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("著作権/アーティスト"));
    }

    void menuBarHasFourMenusWithTheirCaptionsAndShortcuts() {
        RecordingQtInteraction ui;
        frmMain w(ui);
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
            {w.mnuFolderReference, "フォルダ参照(&F)...", QKeySequence(Qt::CTRL | Qt::Key_F)},
            {w.mnuFileLoad, "ファイル読み込み(&S)...", QKeySequence(Qt::CTRL | Qt::Key_O)},
            {w.mnuAllClear, "リストクリア(&C)", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
            {w.mnuUpdate, "ファイルに適応(&U)", QKeySequence(Qt::CTRL | Qt::Key_U)},
            {w.mnuRename, "タイトルにリネーム(&R)", QKeySequence(Qt::CTRL | Qt::Key_R)},
            {w.mnuModify, "リネーム名を編集(&E)...", QKeySequence(Qt::CTRL | Qt::Key_E)},
            {w.mnuMove, "ファイルを移動(&M)...", QKeySequence(Qt::CTRL | Qt::Key_M)},
            {w.mnuAllChk, "すべてチェックを付ける(&C)", QKeySequence(Qt::CTRL | Qt::Key_A)},
            {w.mnuTurnChk, "チェック反転(&T)", QKeySequence(Qt::CTRL | Qt::Key_T)},
            {w.mnuShowHelp, "ヘルプの表示(&H)...", QKeySequence(Qt::Key_F1)},
            {w.mnuExit, "閉じる(&X)", {}},
            {w.mnuOptionDefaultExit, "設定をデフォルトに戻して終了(&D)", {}},
            {w.mnuFront, "常に手前に表示(&F)", {}},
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
        QCOMPARE(separators(w.mnuFile), 3);
        QCOMPARE(separators(w.mnuEdit), 5);
        QCOMPARE(separators(w.mnulvwFiles_RClk_Menu), 3);
        QCOMPARE(w.mnulvwFiles_RClk_Menu->defaultAction(), w.mnuPlay);
    }

    void toolbarHasSevenButtonsWithTooltips() {
        RecordingQtInteraction ui;
        frmMain w(ui);
        const std::array<const char*, 9> tips = {"フォルダ参照", "再読み込み", "ファイルに適応", nullptr, "タイトルにリネーム",
                                                 "リネーム名を編集", "ファイルを移動", nullptr, "設定"};
        for (size_t i = 0; i < tips.size(); ++i) {
            if (!tips[i]) {
                QVERIFY(w.toolButtons[i] == nullptr);
                continue;
            }
            QCOMPARE(w.toolButtons[i]->toolTip(), QString::fromUtf8(tips[i]));
        }
        QCOMPARE(w.tbrAllUpdate->text(), QStringLiteral("すべてファイルに適応(&A)"));
        QCOMPARE(w.tbrAllRename->text(), QStringLiteral("すべてタイトルにリネーム(&R)"));
        QCOMPARE(w.tbrAllModify->text(), QStringLiteral("すべてリネーム名を編集(&A)"));
        QCOMPARE(w.tbrAllMove->text(), QStringLiteral("すべてファイルを移動(&A)"));
    }

    void resizeLaysOutAndKeepsTheMinimum() {
        RecordingQtInteraction ui;
        frmMain w(ui);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int tpp = w.TwipsPerPixel();
        w.SetOuterSizeTwips(6000, 5000);
        QTRY_COMPARE(w.OuterGeometryTwips().width() / tpp, 6870 / tpp);
        QCOMPARE(w.OuterGeometryTwips().height() / tpp, 5580 / tpp);
        w.SetOuterSizeTwips(12000, 9000);
        QTRY_COMPARE(w.OuterGeometryTwips().width() / tpp, 12000 / tpp);
        const int clientW = w.client->width() * tpp;
        QCOMPARE(w.lvwFiles->width(), (clientW - 60) / tpp);
        QCOMPARE(w.fraMusicPlayer->y(), (w.client->height() * tpp - 1125) / tpp);
    }

    void missingHelpFileIsReported() {
        RecordingQtInteraction ui;
        frmMain w(ui);
        w.ShowHelp();  // no page is named after a test executable
        QCOMPARE(ui.scripted.boxes.size(), size_t{1});
        QCOMPARE(ui.scripted.boxes[0].prompt, QStringLiteral("ヘルプファイルが開けませんでした"));
        QCOMPARE(ui.scripted.boxes[0].title, QStringLiteral("ヘルプの表示"));
        QCOMPARE(ui.scripted.boxes[0].icon, MsgIcon::Critical);
    }

    void disablingTheMainWindowKeepsOwnedWindowsUsable() {
        RecordingQtInteraction ui;
        frmMain w(ui);
        auto* owned = new QWidget(&w, Qt::Dialog);
        w.SetMainEnabled(false);
        QVERIFY(!w.menuBar()->isEnabled());
        QVERIFY(!w.client->isEnabled());
        QVERIFY(owned->isEnabled());
        w.SetMainEnabled(true);
        QVERIFY(w.client->isEnabled());
    }

    void alwaysOnTopTogglesTheFlagAndTheMark() {
        RecordingQtInteraction ui;
        frmMain w(ui);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.ToggleFront();
        QVERIFY(w.mnuFront->isChecked());
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w.isVisible());
        w.ToggleFront();
        QVERIFY(!w.mnuFront->isChecked());
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
};

}  // namespace saffrel

QTEST_MAIN(saffrel::TestFrmMain)
#include "qtest_frmMain.moc"
