// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HistoryModels.h"

#include "core/MessageTexts.h"

namespace saffrel {

// Two read-only table models for the history: one row per batch, and one row per change of a
// batch. Each owns a vector that is replaced as a whole between beginResetModel and endResetModel,
// so attached views drop their old indexes and read everything anew. Cell text is made on demand
// in data from the row's record and the label helpers, and the column enums fix the order that
// data and headerData must share.
void BatchTableModel::SetBatches(std::vector<BatchRecord> batches) {
    beginResetModel();
    batches_ = std::move(batches);
    endResetModel();
}

// Linear search by id. SetBatches can put a batch on another row, so look the row up again after
// it instead of keeping the old number.
int BatchTableModel::RowOf(BatchId id) const {
    for (size_t row = 0; row < batches_.size(); ++row)
        if (batches_[row].id == id) return static_cast<int>(row);
    return -1;
}

// A valid parent is a cell, and the cells of a flat table have no children, hence 0.
int BatchTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(batches_.size());
}

int BatchTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BatchTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const BatchRecord& batch = batches_[static_cast<size_t>(index.row())];
    if (role == Qt::TextAlignmentRole && index.column() == ColFiles)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // The tooltip repeats the cell's text, so a folder wider than its column can still be read in
    // full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case ColTime:
            return HistoryTimeText(batch.timeMs);
        case ColCommand:
            return HistoryCommandLabel(batch.command);
        case ColFiles:
            return batch.files;
        case ColFolder:
            return batch.folder;
        case ColState: {
            // The undo label comes first, then the unclear count. With 2 unclear changes the cell
            // reads label, " / ", the Unclear label and 2; when the undo label is empty the " / "
            // is left out.
            QString state = BatchUndoLabel(batch);
            if (batch.unclear > 0) {
                if (!state.isEmpty()) state += QStringLiteral(" / ");
                state += ChangeStateLabel(ChangeState::Unclear) + QLatin1Char(' ') +
                         QString::number(batch.unclear);
            }
            return state;
        }
    }
    return {};
}

QVariant BatchTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case ColTime:
            return QStringLiteral("日時");
        case ColCommand:
            return QStringLiteral("コマンド");
        case ColFiles:
            return QStringLiteral("ファイル数");
        case ColFolder:
            return QStringLiteral("フォルダ");
        case ColState:
            return QStringLiteral("状態");
    }
    return {};
}

void ChangeTableModel::SetChanges(std::vector<ChangeRecord> changes) {
    beginResetModel();
    changes_ = std::move(changes);
    endResetModel();
}

int ChangeTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(changes_.size());
}

int ChangeTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ChangeTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const ChangeRecord& change = changes_[static_cast<size_t>(index.row())];
    switch (index.column()) {
        case ColKind:
            return ChangeKindLabel(change.kind);
        case ColOldPath:
            return change.oldPath;
        case ColNewPath:
            // One column serves both destinations: a trashed item shows its place in the trash.
            return change.kind == ChangeKind::Trash ? change.trashPath : change.newPath;
        case ColState:
            return ChangeStateLabel(change.state);
        case ColNote:
            return change.note;
    }
    return {};
}

QVariant ChangeTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case ColKind:
            return QStringLiteral("種類");
        case ColOldPath:
            return QStringLiteral("元のパス");
        case ColNewPath:
            return QStringLiteral("新しいパス");
        case ColState:
            return QStringLiteral("状態");
        case ColNote:
            return QStringLiteral("備考");
    }
    return {};
}

}  // namespace saffrel
