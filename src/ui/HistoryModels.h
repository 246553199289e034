// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "core/ChangeJournal.h"

namespace saffrel {

// The batches of the history window's upper list, newest first.
class BatchTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { ColTime, ColCommand, ColFiles, ColFolder, ColState, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void SetBatches(std::vector<BatchRecord> batches);
    const std::vector<BatchRecord>& Batches() const { return batches_; }
    // The row of a batch; -1 when it is not listed.
    int RowOf(BatchId id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    std::vector<BatchRecord> batches_;
};

// The changes of one batch, in the order they were made.
class ChangeTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { ColKind, ColOldPath, ColNewPath, ColState, ColNote, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void SetChanges(std::vector<ChangeRecord> changes);
    const std::vector<ChangeRecord>& Changes() const { return changes_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    std::vector<ChangeRecord> changes_;
};

}  // namespace saffrel
