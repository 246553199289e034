// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the main window that belong to the window itself, and the wiring of the list view.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <QToolButton>

#include "core/MessageTexts.h"
#include "core/basFileControl.h"
#include "filelist/ApplyMode.h"
#include "filelist/ApplyRenames.h"
#include "filelist/DetailText.h"
#include "filelist/FileLoader.h"
#include "filelist/FolderLoader.h"
#include "filelist/ListCommands.h"
#include "filelist/ListViewRules.h"
#include "filelist/MoveAndDelete.h"
#include "ui/HelpFile.h"
#include "ui/IconDecoratedModel.h"
#include "ui/MainLayout.h"
#include "ui/frmFolderRef.h"
#include "ui/frmMain.h"

#ifndef SAFFREL_INSTALLED_DATA_DIR
#define SAFFREL_INSTALLED_DATA_DIR "/usr/local/share/saffrel"
#endif

namespace saffrel {

void frmMain::ShowHelp() {
    const QString exeBase = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString help = FindHelpFile(AppFolder(), exeBase, QStringLiteral(SAFFREL_INSTALLED_DATA_DIR));
    // A page that exists but that nothing can show (no browser, no desktop to ask for one) leaves
    // the user where a missing page does.
    if (help.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        ShowMessage(ui_, NoticeMessage(WindowNotice::HelpUnavailable));
}

void frmMain::RestoreDefaultsAndExit() {
    if (!Confirm(reporter_, session_.settings.Msgbox, Question::RestoreDefaultsAndExit)) return;
    QFile::remove(session_.SettingsFilePath);  // a failure to delete changes nothing: the program ends anyway
    skipShutdownWork_ = true;
    close();
}

void frmMain::OnPanelDoubleClicked(int panel) {
    SwitchApplyModeFromPanel(session_, PanelText(panel), reporter_);
}

std::unique_ptr<ProgressView> frmMain::CreateProgressWindow(bool& cancelRequested) {
    return std::make_unique<frmFolderRef>(
        cancelRequested, this, [this] { SetMainEnabled(true); },
        [this](const QSize& outer) { return ProgressWindowPosition(outer); });
}

QPoint frmMain::ProgressWindowPosition(const QSize& progressOuter) const {
    const QRect caption(lblPicNowLoding->mapToGlobal(QPoint(0, 0)), lblPicNowLoding->size());
    const QScreen* shownOn = screen();
    return ProgressWindowTopLeft(frameGeometry(), caption, progressOuter,
                                 shownOn ? shownOn->availableGeometry() : QRect(), Px(120));
}

void frmMain::FocusList() {
    if (lvwFiles->isVisible()) lvwFiles->setFocus();
}

void frmMain::SyncViewSelectionFromModel() {
    QItemSelection selection;
    const auto& items = session_.list.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].Selected) continue;
        const int row = static_cast<int>(i);
        selection.select(listModel_->index(row, 0), listModel_->index(row, FileItemList::ColumnCount - 1));
    }
    syncingSelection_ = true;
    QItemSelectionModel* view = lvwFiles->selectionModel();
    view->select(selection, QItemSelectionModel::ClearAndSelect);
    // The keyboard goes on from the row a command selected (the failing row after an apply error),
    // not from a row the selection left; a current row inside the selection stays, so extending a
    // selection with Shift and the arrows goes on working.
    const ItemIndex first = session_.list.FirstSelectedIndex();
    if (first != 0 && !view->isRowSelected(view->currentIndex().row(), QModelIndex()))
        view->setCurrentIndex(listModel_->index(first - 1, 0), QItemSelectionModel::NoUpdate);
    syncingSelection_ = false;
}

bool frmMain::ReactToRowClick() {
    // An emptied rename name in automatic mode may not be left behind: the click is refused.
    if (EditGuardHolds(session_)) {
        RunCommand([this] { RefuseClick(session_); });
        return false;
    }
    if (session_.list.FirstSelectedIndex() != 0) RunCommand([this] { ShowDetails(session_); });
    return true;
}

void frmMain::ToggleCurrentRowCheck() {
    const QModelIndex current = lvwFiles->currentIndex();
    if (!current.isValid()) return;
    QAbstractItemModel* model = lvwFiles->model();
    const QModelIndex check = model->index(current.row(), FileItemList::ColRenameName);
    const bool checked = model->data(check, Qt::CheckStateRole).toInt() == Qt::Checked;
    // Through the model as a click on the box goes, so the counts follow.
    model->setData(check, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool frmMain::FilterListEvent(QObject* watched, QEvent* event) {
    if (watched == lvwFiles->viewport()) {
        // A row the pointer presses reacts through its click or its pop-up menu.
        if (event->type() == QEvent::MouseButtonPress) keyMovesCurrentRow_ = false;
        return false;
    }
    if (watched != lvwFiles) return false;
    if (event->type() == QEvent::KeyRelease) keyMovesCurrentRow_ = false;
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The check box sits in the first column, whichever cell the keyboard is on.
    if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        ToggleCurrentRowCheck();
        return true;
    }
    // The list moves its current row while it handles this key. The moment ends with the key's
    // release, or when the event loop next runs if the release goes elsewhere.
    keyMovesCurrentRow_ = true;
    QTimer::singleShot(0, this, [this] { keyMovesCurrentRow_ = false; });
    return false;
}

void frmMain::RunCommand(const std::function<void()>& command) {
    command();
    SyncViewSelectionFromModel();
}

void frmMain::ConnectListView() {
    connect(&session_.list, &FileItemList::CheckToggledByUser, this,
            [this] { UpdateStatusCounts(session_); });
    connect(&session_.list, &FileItemList::SelectionChangedByCommand, this,
            &frmMain::SyncViewSelectionFromModel);
    connect(lvwFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (syncingSelection_) return;
        std::vector<int> rows;
        for (const QModelIndex& index : lvwFiles->selectionModel()->selectedRows())
            rows.push_back(index.row());
        session_.list.AssignSelectionFromView(rows);
    });
    connect(lvwFiles, &QAbstractItemView::clicked, this, [this] { ReactToRowClick(); });
    // The arrow keys, Page Up and the like move the current row as a click would. A row the
    // pointer pressed reacts through its click (or its pop-up menu), and rows that move because
    // the list changed do not react at all.
    connect(lvwFiles->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (keyMovesCurrentRow_ && !syncingSelection_) ReactToRowClick();
    });
    lvwFiles->installEventFilter(this);
    lvwFiles->viewport()->installEventFilter(this);
}

void frmMain::ConnectCommands() {
    auto on = [this](QAction* action, const std::function<void()>& command) {
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    };
    Session& s = session_;
    Reporter& r = reporter_;
    const auto loadFolder = [&s, &r] { LoadFolder(s, LoadPolicy::FolderCommand(s.settings), r); };
    on(mnuFolderReference, loadFolder);
    on(mnuFileLoad, [&s, &r] { CmdOpenFile(s, r); });
    on(mnuReload, [&s, &r] { CmdReload(s, r); });
    on(mnuAllClear, [&s, &r] { ClearList(s, r); });
    on(mnuUpdate, [&s, &r] { CmdApplyChecked(s, r); });
    on(mnuAllUpdate, [&s, &r] { CmdApplyAll(s, r); });
    on(mnuRename, [&s, &r] { CmdRenameToTitleChecked(s, r); });
    on(mnuAllRename, [&s, &r] { CmdRenameToTitleAll(s, r); });
    on(mnuUndo, [&s, &r] { RevertChecked(s, r); });
    on(mnuAllUndo, [&s, &r] { RevertAll(s, r); });
    on(mnuThisUndo, [&s] { RevertThisItem(s); });
    on(mnuThisRename, [&s, &r] { CmdRenameToTitleThis(s, r); });
    on(mnuThisUpdate, [&s, &r] { CmdApplyThis(s, r); });
    on(mnuModify, [this] { OpenModifyDialog(false); });
    on(mnuAllModify, [this] { OpenModifyDialog(true); });
    on(tbrAllModify, [this] { OpenModifyDialog(true); });
    on(mnuMove, [&s, &r] { MoveItemFiles(s, false, r); });
    on(mnuAllMove, [&s, &r] { MoveItemFiles(s, true, r); });
    on(tbrAllMove, [&s, &r] { MoveItemFiles(s, true, r); });
    on(mnuThisMove, [&s, &r] { MoveSelectedFile(s, r); });
    on(mnuThisDel, [&s, &r] { DeleteSelectedFile(s, r); });
    on(mnuThisListDel, [&s] { RemoveSelectedItem(s); });
    on(mnuUnChkListRem, [&s] { RemoveUncheckedItems(s); });
    on(mnuAllChk, [&s] { CheckAllItems(s); });
    on(mnuChkRem, [&s] { UncheckAllItems(s); });
    on(mnuTurnChk, [&s] { InvertChecks(s); });
    on(mnuOption, [this] { OpenOptionsDialog(); });
    on(mnuVarInfo, [this] { OpenVersionWindow(); });

    auto onButton = [this](size_t index, const std::function<void()>& command) {
        connect(toolButtons[index], &QToolButton::clicked, this, [this, command] { RunCommand(command); });
    };
    onButton(0, loadFolder);
    onButton(1, [&s, &r] {
        if (s.list.Count() > 0) CmdReload(s, r);
    });
    // A click whose condition fails does nothing and shows nothing.
    onButton(2, [&s, &r] {
        if (s.settings.AutoUpdate != 1 && s.list.CheckedCount() > 0) CmdApplyChecked(s, r);
    });
    onButton(4, [&s, &r] {
        if (s.list.CheckedCount() > 0) CmdRenameToTitleChecked(s, r);
    });
    onButton(5, [this, &s] {
        if (s.list.CheckedCount() > 0) OpenModifyDialog(false);
    });
    onButton(6, [&s, &r] {
        if (s.list.CheckedCount() > 0) MoveItemFiles(s, false, r);
    });
    onButton(8, [this] { OpenOptionsDialog(); });
    on(tbrAllUpdate, [&s, &r] { CmdApplyAll(s, r); });
    on(tbrAllRename, [&s, &r] { CmdRenameToTitleAll(s, r); });
}

}  // namespace saffrel
