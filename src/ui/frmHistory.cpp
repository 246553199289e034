// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frmHistory.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/MessageTexts.h"
#include "history/HistoryUndo.h"
#include "ui/HistoryModels.h"

namespace saffrel {

namespace {

// Shows the journal's batches in an upper list and the changes of the current batch in a lower
// one, and undoes that batch on request. Reload fetches the batches and picks a row through
// SelectBatch; ShowSelectedBatch then derives the lower list, the undo button and the note from
// that row. UndoSelected runs the command and calls Reload, so that the display follows the
// journal again. The view's current index is the only record of the selection.
QTreeView* MakeList(QWidget* parent, const char* name, QAbstractItemModel* model,
                    std::initializer_list<int> widths) {
    auto* view = new QTreeView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows of one height let the view lay out thousands of rows without measuring each.
    view->setUniformRowHeights(true);
    // The model has to be set before the widths: without it the header has no columns to size.
    // Setting it also creates the selection model that the constructor connects to.
    view->setModel(model);
    int column = 0;
    for (const int width : widths) view->setColumnWidth(column++, width);
    return view;
}

}  // namespace

frmHistory::frmHistory(Session& session, Reporter& reporter, QWidget* owner)
    : QDialog(owner), session_(session), reporter_(reporter) {
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(kHistoryTitle);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(860, 520);

    batches_ = new BatchTableModel(this);
    changes_ = new ChangeTableModel(this);
    lvwBatches = MakeList(this, "lvwBatches", batches_, {140, 190, 70, 250});
    lvwChanges = MakeList(this, "lvwChanges", changes_, {90, 250, 250, 110});
    lvwBatches->setAccessibleName(QStringLiteral("実行したコマンド"));
    lvwChanges->setAccessibleName(QStringLiteral("コマンドが変えたファイル"));
    lblNote = new QLabel(this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    cmdUndo = new QPushButton(QStringLiteral("元に戻す"), this);
    cmdUndo->setObjectName(QStringLiteral("cmdUndo"));
    cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter closes the window unless another button has the focus, so it does not start an undo by
    // accident.
    cmdClose->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblNote, 1);
    buttons->addWidget(cmdUndo);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvwBatches, 3);
    layout->addWidget(lvwChanges, 2);
    layout->addLayout(buttons);

    // The slot takes neither of the signal's two indexes; it reads the current row from the view
    // itself.
    connect(lvwBatches->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmHistory::ShowSelectedBatch);
    connect(cmdUndo, &QPushButton::clicked, this, &frmHistory::UndoSelected);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it uses both lists, the undo button and the note, which must exist by
    // then.
    Reload();
}

frmHistory::~frmHistory() = default;

void frmHistory::Reload() {
    // Read before the batches are replaced, since the current row may not survive that or may
    // stand for another batch afterwards.
    const BatchId keep = SelectedBatch();
    batches_->SetBatches(session_.Journal().Batches());
    const int row = batches_->RowOf(keep);
    if (batches_->rowCount() > 0) {
        // A batch that is still listed stays selected. If it is gone, or nothing was selected, row
        // is negative and max turns it into 0, the first row.
        SelectBatch(batches_->Batches()[static_cast<size_t>(std::max(row, 0))].id);
    } else {
        // With no batches there is no row to select, so the lower list, button and note are
        // cleared directly.
        ShowSelectedBatch();
    }
}

// Returns 0 when no row is current, and callers treat 0 as no batch. The row check keeps an index
// beyond the present list from being used.
BatchId frmHistory::SelectedBatch() const {
    const QModelIndex current = lvwBatches->selectionModel()->currentIndex();
    if (!current.isValid() || current.row() >= batches_->rowCount()) return 0;
    return batches_->Batches()[static_cast<size_t>(current.row())].id;
}

// An id that is not listed leaves the selection as it is.
void frmHistory::SelectBatch(BatchId id) {
    const int row = batches_->RowOf(id);
    if (row < 0) return;
    const QModelIndex index = batches_->index(row, 0);
    // If the current row changes, the connected slot runs during this call and again below, so
    // ShowSelectedBatch must bear being repeated.
    lvwBatches->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lvwBatches->scrollTo(index);
    // Selecting the row that is current already changes nothing, yet the batch may have changed.
    ShowSelectedBatch();
}

void frmHistory::ShowSelectedBatch() {
    const BatchId id = SelectedBatch();
    const int row = batches_->RowOf(id);
    // Without a valid row the lower list is emptied, so it never keeps the changes of an earlier
    // selection.
    changes_->SetChanges(row < 0 ? std::vector<ChangeRecord>{}
                                 : ChangesAsRead(batches_->Batches()[static_cast<size_t>(row)].command,
                                                 session_.Journal().Changes(id)));
    // One undoable change is enough to enable the button. A batch with three undoable changes and
    // one unclear one can be undone and still shows the note about the unclear one.
    const bool undoable = row >= 0 && batches_->Batches()[static_cast<size_t>(row)].undoable > 0;
    cmdUndo->setEnabled(undoable);
    const auto& changes = changes_->Changes();
    // Only deletions that were carried out count; a Delete record in another state does not bring
    // up the note.
    const bool deleted = std::any_of(changes.begin(), changes.end(), [](const ChangeRecord& c) {
        return c.kind == ChangeKind::Delete && c.state == ChangeState::Done;
    });
    const bool unclear = row >= 0 && batches_->Batches()[static_cast<size_t>(row)].unclear > 0;
    QStringList notes;
    if (deleted) notes << QStringLiteral("完全に削除したファイルは元に戻せません");
    if (unclear) notes << QStringLiteral("状態が不明な変更は元に戻しません");
    lblNote->setText(notes.join(QStringLiteral("　")));
}

void frmHistory::UndoSelected() {
    const BatchId id = SelectedBatch();
    // The button's state repeats the undoable check for calls that do not come from a click.
    if (id == 0 || !cmdUndo->isEnabled()) return;
    CmdUndoBatch(session_, id, reporter_);
    // The undo may have changed the counts and states in the journal; Reload reads them anew and
    // keeps the same batch selected if it is still listed.
    Reload();
}

}  // namespace saffrel
