// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "core/Outcome.h"
#include "core/Session.h"

class QLabel;
class QPushButton;
class QTreeView;

namespace saffrel {

class BatchTableModel;
class ChangeTableModel;

// The change history: the batches newest first (time, command, number of files, folder, how far
// undone), the changes of the selected batch with their states, and 元に戻す, which undoes the
// selected batch. A batch with deletions for good says that those cannot come back.
class frmHistory : public QDialog {
    Q_OBJECT
  public:
    frmHistory(Session& session, Reporter& reporter, QWidget* owner = nullptr);
    ~frmHistory() override;

    // Reads the history again, keeping the selected batch when it is still there (else the newest).
    void Reload();
    BatchId SelectedBatch() const;
    void SelectBatch(BatchId id);

    QTreeView* lvwBatches = nullptr;
    QTreeView* lvwChanges = nullptr;
    QLabel* lblNote = nullptr;
    QPushButton* cmdUndo = nullptr;
    QPushButton* cmdClose = nullptr;

  public slots:
    void UndoSelected();

  private:
    void ShowSelectedBatch();

    Session& session_;
    Reporter& reporter_;
    BatchTableModel* batches_ = nullptr;
    ChangeTableModel* changes_ = nullptr;
};

}  // namespace saffrel
