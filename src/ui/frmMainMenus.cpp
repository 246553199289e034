// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar, the list's pop-up menu and the toolbar of the main window, with their enabling.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "ui/MenuRules.h"
#include "ui/ProgramIcons.h"
#include "ui/frmMain.h"

namespace saffrel {

namespace {

QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    return action;
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

}  // namespace

void frmMain::BuildMenus() {
    QMenuBar* bar = menuBar();

    mnuFile = AddMenu(bar, "mnuFile", QStringLiteral("ファイル(&F)"));
    mnuFolderReference = AddItem(mnuFile, "mnuFolderReference", QStringLiteral("フォルダ参照(&F)..."),
                                 QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuFileLoad = AddItem(mnuFile, "mnuFileLoad", QStringLiteral("ファイル読み込み(&S)..."),
                          QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuReload = AddItem(mnuFile, "mnuReload", QStringLiteral("再読み込み(&R)"));
    mnuFile->addSeparator();
    mnuAllClear = AddItem(mnuFile, "mnuAllClear", QStringLiteral("リストクリア(&C)"),
                          QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    mnuFile->addSeparator();
    mnuUpdate = AddItem(mnuFile, "mnuUpdate", QStringLiteral("ファイルに適応(&U)"),
                        QKeySequence(Qt::CTRL | Qt::Key_U));
    mnuAllUpdate = AddItem(mnuFile, "mnuAllUpdate", QStringLiteral("すべてファイルに適応(&A)"));
    mnuFile->addSeparator();
    mnuOptionDefaultExit =
        AddItem(mnuFile, "mnuOptionDefaultExit", QStringLiteral("設定をデフォルトに戻して終了(&D)"));
    mnuExit = AddItem(mnuFile, "mnuExit", QStringLiteral("閉じる(&X)"));

    mnuEdit = AddMenu(bar, "mnuEdit", QStringLiteral("編集(&E)"));
    mnuRename = AddItem(mnuEdit, "mnuRename", QStringLiteral("タイトルにリネーム(&R)"),
                        QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuAllRename = AddItem(mnuEdit, "mnuAllRename", QStringLiteral("すべてタイトルにリネーム(&S)"));
    mnuEdit->addSeparator();
    mnuUndo = AddItem(mnuEdit, "mnuUndo", QStringLiteral("リネーム名を元に戻す(&Z)"));
    mnuAllUndo = AddItem(mnuEdit, "mnuAllUndo", QStringLiteral("すべてリネーム名を元に戻す(&A)"));
    mnuEdit->addSeparator();
    mnuModify = AddItem(mnuEdit, "mnuModify", QStringLiteral("リネーム名を編集(&E)..."),
                        QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuAllModify = AddItem(mnuEdit, "mnuAllModify", QStringLiteral("すべてリネーム名を編集(&F)..."));
    mnuEdit->addSeparator();
    mnuMove = AddItem(mnuEdit, "mnuMove", QStringLiteral("ファイルを移動(&M)..."),
                      QKeySequence(Qt::CTRL | Qt::Key_M));
    mnuAllMove = AddItem(mnuEdit, "mnuAllMove", QStringLiteral("すべてファイルを移動(&N)..."));
    mnuEdit->addSeparator();
    mnuAllChk = AddItem(mnuEdit, "mnuAllChk", QStringLiteral("すべてチェックを付ける(&C)"),
                        QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuChkRem = AddItem(mnuEdit, "mnuChkRem", QStringLiteral("すべてチェックを解除(&U)"));
    mnuTurnChk = AddItem(mnuEdit, "mnuTurnChk", QStringLiteral("チェック反転(&T)"),
                         QKeySequence(Qt::CTRL | Qt::Key_T));
    mnuEdit->addSeparator();
    mnuUnChkListRem =
        AddItem(mnuEdit, "mnuUnChkListRem", QStringLiteral("未チェックアイテムをリストより削除(&L)"));

    mnuSetting = AddMenu(bar, "mnuSetting", QStringLiteral("設定(&S)"));
    mnuFront = AddItem(mnuSetting, "mnuFront", QStringLiteral("常に手前に表示(&F)"));
    mnuFront->setCheckable(true);
    mnuSetting->addSeparator();
    mnuOption = AddItem(mnuSetting, "mnuOption", QStringLiteral("オプション(&O)..."));

    mnuHelp = AddMenu(bar, "mnuHelp", QStringLiteral("ヘルプ(&H)"));
    mnuShowHelp =
        AddItem(mnuHelp, "mnuShowHelp", QStringLiteral("ヘルプの表示(&H)..."), QKeySequence(Qt::Key_F1));
    mnuHelp->addSeparator();
    mnuVarInfo = AddItem(mnuHelp, "mnuVarInfo", QStringLiteral("バージョン情報(&V)..."));

    // Only ever shown as the list's pop-up.
    mnulvwFiles_RClk_Menu = new QMenu(QStringLiteral("lvwFiles_RClk_Menu"), this);
    mnulvwFiles_RClk_Menu->setObjectName(QStringLiteral("mnulvwFiles_RClk_Menu"));
    QMenu* pop = mnulvwFiles_RClk_Menu;
    mnuPlay = AddItem(pop, "mnuPlay", QStringLiteral("再生(&P)"));
    QFont bold = mnuPlay->font();
    bold.setBold(true);
    mnuPlay->setFont(bold);
    pop->setDefaultAction(mnuPlay);
    pop->addSeparator();
    mnuThisEditRenameName = AddItem(pop, "mnuThisEditRenameName", QStringLiteral("リネーム名の変更(&E)"));
    mnuThisUndo = AddItem(pop, "mnuThisUndo", QStringLiteral("リネーム名を元に戻す(&Z)"));
    pop->addSeparator();
    mnuThisRename = AddItem(pop, "mnuThisRename", QStringLiteral("タイトルにリネーム(&R)"));
    mnuThisUpdate = AddItem(pop, "mnuThisUpdate", QStringLiteral("ファイルに適応(&U)"));
    mnuThisMove = AddItem(pop, "mnuThisMove", QStringLiteral("ファイルを移動(&M)..."));
    pop->addSeparator();
    mnuThisListDel = AddItem(pop, "mnuThisListDel", QStringLiteral("このアイテムをリストから削除(&L)"));
    mnuThisDel = AddItem(pop, "mnuThisDel", QStringLiteral("このファイルを削除(&D)"));

    connect(mnuFile, &QMenu::aboutToShow, this, &frmMain::EvaluateFileMenuNow);
    connect(mnuEdit, &QMenu::aboutToShow, this, &frmMain::EvaluateEditMenuNow);
    connect(lvwFiles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowContextMenu(lvwFiles->viewport()->mapToGlobal(pos)); });

    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuOptionDefaultExit, &QAction::triggered, this, &frmMain::RestoreDefaultsAndExit);
    connect(mnuFront, &QAction::triggered, this, [this] {
        // The action has flipped its own mark already; the command decides from the old state.
        mnuFront->setChecked(!mnuFront->isChecked());
        ToggleFront();
    });
    connect(mnuShowHelp, &QAction::triggered, this, &frmMain::ShowHelp);
}

void frmMain::BuildToolbar() {
    Toolbar = new QToolBar(client);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setIconSize(QSize(32, 32));
    Toolbar->setMovable(false);
    QStyle* st = style();
    struct ButtonSpec {
        QIcon icon;
        QString tooltip;
        bool dropDown;
    };
    const std::array<ButtonSpec, 9> specs = {{
        {IconAtSize(QStringLiteral("folder-open"), st->standardIcon(QStyle::SP_DialogOpenButton), 32),
         QStringLiteral("フォルダ参照"), false},
        {IconAtSize(QStringLiteral("view-refresh"), st->standardIcon(QStyle::SP_BrowserReload), 32),
         QStringLiteral("再読み込み"), false},
        {IconAtSize(QStringLiteral("document-save"), st->standardIcon(QStyle::SP_DialogApplyButton), 32),
         QStringLiteral("ファイルに適応"), true},
        {{}, {}, false},
        {IconAtSize(QStringLiteral("format-text-bold"), st->standardIcon(QStyle::SP_FileDialogDetailedView),
                    32),
         QStringLiteral("タイトルにリネーム"), true},
        {IconAtSize(QStringLiteral("accessories-text-editor"),
                    st->standardIcon(QStyle::SP_FileDialogContentsView), 32),
         QStringLiteral("リネーム名を編集"), true},
        {IconAtSize(QStringLiteral("go-jump"), st->standardIcon(QStyle::SP_ArrowForward), 32),
         QStringLiteral("ファイルを移動"), true},
        {{}, {}, false},
        {GearIcon(), QStringLiteral("設定"), false},
    }};
    const std::array<QString, 9> dropTexts = {QString(),
                                              QString(),
                                              QStringLiteral("すべてファイルに適応(&A)"),
                                              QString(),
                                              QStringLiteral("すべてタイトルにリネーム(&R)"),
                                              QStringLiteral("すべてリネーム名を編集(&A)"),
                                              QStringLiteral("すべてファイルを移動(&A)"),
                                              QString(),
                                              QString()};
    std::array<QAction*, 9> dropActions{};
    for (size_t i = 0; i < specs.size(); ++i) {
        if (i == 3 || i == 7) {
            Toolbar->addSeparator();
            continue;
        }
        auto* button = new QToolButton(Toolbar);
        button->setObjectName(QStringLiteral("tbrButton%1").arg(i + 1));
        button->setIcon(specs[i].icon);
        button->setToolTip(specs[i].tooltip);
        button->setAccessibleName(specs[i].tooltip);
        button->setAutoRaise(true);
        if (specs[i].dropDown) {
            auto* menu = new QMenu(button);
            dropActions[i] = menu->addAction(dropTexts[i]);
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
            connect(menu, &QMenu::aboutToShow, this, &frmMain::EvaluateDropDownsNow);
        }
        Toolbar->addWidget(button);
        toolButtons[i] = button;
    }
    tbrAllUpdate = dropActions[2];
    tbrAllRename = dropActions[4];
    tbrAllModify = dropActions[5];
    tbrAllMove = dropActions[6];
    tbrAllUpdate->setObjectName(QStringLiteral("tbrAllUpdate"));
    tbrAllRename->setObjectName(QStringLiteral("tbrAllRename"));
    tbrAllModify->setObjectName(QStringLiteral("tbrAllModify"));
    tbrAllMove->setObjectName(QStringLiteral("tbrAllMove"));
}

static MenuState CurrentMenuState(Session& s) {
    MenuState m;
    m.count = s.list.Count();
    m.checkedCount = s.list.CheckedCount();
    m.anySelected = s.list.FirstSelectedIndex() != 0;
    m.autoApply = s.settings.AutoUpdate == 1;
    return m;
}

void frmMain::EvaluateFileMenuNow() {
    const FileMenuEnabling e = EvaluateFileMenu(CurrentMenuState(session_));
    mnuReload->setEnabled(e.reload);
    mnuAllClear->setEnabled(e.allClear);
    mnuUpdate->setEnabled(e.update);
    mnuAllUpdate->setEnabled(e.allUpdate);
}

void frmMain::EvaluateEditMenuNow() {
    const EditMenuEnabling e = EvaluateEditMenu(CurrentMenuState(session_));
    mnuRename->setEnabled(e.rename);
    mnuAllRename->setEnabled(e.allRename);
    mnuUndo->setEnabled(e.undo);
    mnuAllUndo->setEnabled(e.allUndo);
    mnuModify->setEnabled(e.modify);
    mnuAllModify->setEnabled(e.allModify);
    mnuMove->setEnabled(e.move);
    mnuAllMove->setEnabled(e.allMove);
    mnuAllChk->setEnabled(e.allChk);
    mnuChkRem->setEnabled(e.chkRem);
    mnuTurnChk->setEnabled(e.turnChk);
    mnuUnChkListRem->setEnabled(e.unChkListRem);
}

void frmMain::EvaluatePopupNow() {
    const PopupEnabling e = EvaluatePopup(CurrentMenuState(session_));
    mnuPlay->setEnabled(e.play);
    mnuThisEditRenameName->setEnabled(e.editRenameName);
    mnuThisUndo->setEnabled(e.thisUndo);
    mnuThisRename->setEnabled(e.thisRename);
    mnuThisUpdate->setEnabled(e.thisUpdate);
    mnuThisMove->setEnabled(e.thisMove);
    mnuThisListDel->setEnabled(e.thisListDel);
    mnuThisDel->setEnabled(e.thisDel);
}

void frmMain::EvaluateDropDownsNow() {
    const DropDownEnabling e = EvaluateDropDowns(CurrentMenuState(session_));
    tbrAllUpdate->setEnabled(e.allUpdate);
    tbrAllRename->setEnabled(e.allRename);
    tbrAllModify->setEnabled(e.allModify);
    tbrAllMove->setEnabled(e.allMove);
}

bool MenuOwnsKey(const QMenu& menu, const QKeySequence& pressed) {
    for (const QAction* action : menu.actions())
        if (!action->shortcut().isEmpty() && action->shortcut().matches(pressed) == QKeySequence::ExactMatch)
            return true;
    return false;
}

void frmMain::EvaluateMenuOfShortcut(const QKeyEvent& key) {
    const QKeySequence pressed(key.keyCombination());
    // A shortcut acts as if its menu had dropped down first: the menu's rules are evaluated now,
    // so the command runs exactly when they enable it.
    if (MenuOwnsKey(*mnuFile, pressed)) EvaluateFileMenuNow();
    if (MenuOwnsKey(*mnuEdit, pressed)) EvaluateEditMenuNow();
}

void frmMain::ShowContextMenu(const QPoint& globalPos) {
    // The press that opens the menu is first a click on the row under it.
    if (!ReactToRowClick()) return;
    EvaluatePopupNow();
    mnulvwFiles_RClk_Menu->popup(globalPos, mnuPlay);
}

}  // namespace saffrel
