// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>

#include "filelist/DetailText.h"
#include "filelist/ListCommands.h"
#include "ui/IconDecoratedModel.h"
#include "ui/ListViewControls.h"

namespace saffrel {

FileListView::FileListView(Session& session, Reporter& reporter,
                           std::function<void(const QString&)> nameCommitted, QWidget* parent)
    : QTreeView(parent), session_(session), reporter_(reporter), nameCommitted_(std::move(nameCommitted)) {
    setObjectName(QStringLiteral("lvwFiles"));
    setAccessibleName(QStringLiteral("ファイルリスト"));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    setAllColumnsShowFocus(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    model_ = new IconDecoratedModel(this);
    model_->setSourceModel(&session_.list);
    setModel(model_);
    ConnectSelection();
    ConnectBehaviour();
}

void FileListView::RunCommand(const std::function<void()>& command) {
    command();
    SyncViewSelectionFromModel();
}

void FileListView::EnsureItemVisible(int index) {
    if (index >= 1 && index <= session_.list.Count()) scrollTo(model_->index(index - 1, 0));
}

void FileListView::SyncViewSelectionFromModel() {
    QItemSelection selection;
    const auto& items = session_.list.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].Selected) continue;
        const int row = static_cast<int>(i);
        selection.select(model_->index(row, 0), model_->index(row, FileItemList::ColumnCount - 1));
    }
    syncingSelection_ = true;
    QItemSelectionModel* view = selectionModel();
    view->select(selection, QItemSelectionModel::ClearAndSelect);
    // The keyboard goes on from the row a command selected (the failing row after an apply error),
    // not from a row the selection left; a current row inside the selection stays, so extending a
    // selection with Shift and the arrows goes on working.
    const ItemIndex first = session_.list.FirstSelectedIndex();
    if (first != 0 && !view->isRowSelected(view->currentIndex().row(), QModelIndex()))
        view->setCurrentIndex(model_->index(first - 1, 0), QItemSelectionModel::NoUpdate);
    syncingSelection_ = false;
}

bool FileListView::ReactToRowClick() {
    // An emptied rename name in automatic mode may not be left behind: the click is refused.
    if (EditGuardHolds(session_)) {
        RunCommand([this] { RefuseClick(session_); });
        return false;
    }
    if (session_.list.FirstSelectedIndex() != 0) RunCommand([this] { ShowDetails(session_); });
    return true;
}

void FileListView::ToggleCurrentRowCheck() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    QAbstractItemModel* shown = model();
    const QModelIndex check = shown->index(current.row(), FileItemList::ColRenameName);
    const bool checked = shown->data(check, Qt::CheckStateRole).toInt() == Qt::Checked;
    // Through the model as a click on the box goes, so the counts follow.
    shown->setData(check, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool FileListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport()) {
        // A row the pointer presses reacts through its click or its pop-up menu.
        if (event->type() == QEvent::MouseButtonPress) keyMovesCurrentRow_ = false;
        return QTreeView::eventFilter(watched, event);
    }
    if (watched != this) return QTreeView::eventFilter(watched, event);
    if (event->type() == QEvent::KeyRelease) keyMovesCurrentRow_ = false;
    if (event->type() != QEvent::KeyPress) return QTreeView::eventFilter(watched, event);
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
    return QTreeView::eventFilter(watched, event);
}

void FileListView::ConnectSelection() {
    connect(&session_.list, &FileItemList::CheckToggledByUser, this,
            [this] { UpdateStatusCounts(session_); });
    connect(&session_.list, &FileItemList::SelectionChangedByCommand, this,
            &FileListView::SyncViewSelectionFromModel);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (syncingSelection_) return;
        std::vector<int> rows;
        for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
        session_.list.AssignSelectionFromView(rows);
    });
    connect(this, &QAbstractItemView::clicked, this, [this] { ReactToRowClick(); });
    // The arrow keys, Page Up and the like move the current row as a click would. A row the
    // pointer pressed reacts through its click (or its pop-up menu), and rows that move because
    // the list changed do not react at all.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (keyMovesCurrentRow_ && !syncingSelection_) ReactToRowClick();
    });
    installEventFilter(this);
    viewport()->installEventFilter(this);
}

void FileListView::ConnectBehaviour() {
    QHeaderView* head = header();
    setSortingEnabled(false);
    head->setSectionsClickable(true);
    head->setSortIndicatorShown(false);
    connect(head, &QHeaderView::sectionClicked, this, [this](int section) {
        RunCommand([this, section] {
            if (EditGuardHolds(session_)) {
                RefuseClick(session_);
            } else {
                SortOnHeaderClick(session_, sortState_, FileItemList::ColumnTitle(section));
                sorted_ = true;
            }
            ShowSortInForce();
        });
    });
    // The list is sorted once per click, not kept sorted: rows that arrive later stand where they
    // were added, and the arrow would claim an order the rows no longer have.
    const auto rowsOutOfOrder = [this] {
        sorted_ = false;
        ShowSortInForce();
    };
    connect(model_, &QAbstractItemModel::rowsInserted, this, rowsOutOfOrder);
    connect(model_, &QAbstractItemModel::modelReset, this, rowsOutOfOrder);

    setItemDelegateForColumn(
        FileItemList::ColRenameName,
        new RenameNameDelegate(
            [this](int row, const QString& text) {
                // The editor closes first; the rules may show messages. By then
                // the click or key that ended the edit may have moved the
                // selection or sorted the rows, so the edited item is held by
                // a persistent index.
                const QPersistentModelIndex edited(session_.list.index(row, FileItemList::ColRenameName));
                QTimer::singleShot(0, this, [this, edited, text] { CommitInPlaceEdit(edited, text); });
            },
            this));
    auto* f2 =
        new QShortcut(QKeySequence(Qt::Key_F2), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, &FileListView::StartInPlaceEdit);

    new FileDropFilter(viewport(), [this](const QStringList& paths) {
        RunCommand([this, &paths] { DropPaths(session_, paths, reporter_); });
    });
}

void FileListView::ShowSortInForce() {
    // The header flips its own arrow on every click it sees, a refused one too; the arrow tells
    // the order the last sort left instead.
    header()->setSortIndicator(sortState_.column, sortState_.order);
    header()->setSortIndicatorShown(sorted_);
}

void FileListView::StartInPlaceEdit() {
    const ItemIndex first = session_.list.FirstSelectedIndex();
    if (first == 0) return;
    edit(model_->index(first - 1, FileItemList::ColRenameName));
}

void FileListView::CommitInPlaceEdit(const QPersistentModelIndex& edited, const QString& text) {
    if (!edited.isValid()) return;
    const ItemIndex index = edited.row() + 1;
    RunCommand([this, index, &text] {
        // The box edits the first selected item: it takes the text only while that is still the
        // edited one. A click elsewhere that ended the edit has shown the other item already.
        if (EndInPlaceEdit(session_, index, text, reporter_) && session_.list.FirstSelectedIndex() == index)
            nameCommitted_(text);
    });
}

}  // namespace saffrel
