// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPersistentModelIndex>
#include <QTreeView>
#include <functional>

#include "core/Session.h"
#include "filelist/ListViewRules.h"

namespace saffrel {

class IconDecoratedModel;

// The file list lvwFiles over the session's items: it keeps its selection and the model's in step,
// reacts to clicks and keys on rows, sorts on a header click, edits a rename name in place and takes
// dropped files and folders. Every change goes through the rules of the logic.
class FileListView : public QTreeView {
    Q_OBJECT
  public:
    // nameCommitted shows a name that in-place editing gave the first selected item in the
    // rename-name box.
    FileListView(Session& session, Reporter& reporter, std::function<void(const QString&)> nameCommitted,
                 QWidget* parent);

    // Runs a command of the logic, then shows the selection the command left in the model.
    void RunCommand(const std::function<void()>& command);
    // The reaction to a click on a row: the detail area shows the first selected row. The keyboard
    // moving the current row and a right-button press run it too. False when it was refused, and
    // then nothing that follows the click (the pop-up menu) takes place.
    bool ReactToRowClick();
    // In-place editing of the first selected row's rename name.
    void StartInPlaceEdit();
    // Brings the item at a 1-based position into view.
    void EnsureItemVisible(int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ConnectSelection();
    void ConnectBehaviour();
    // edited follows its item through sorts and removals; it is invalid once the item is gone.
    void CommitInPlaceEdit(const QPersistentModelIndex& edited, const QString& text);
    void SyncViewSelectionFromModel();
    void ToggleCurrentRowCheck();
    // The header's arrow on the column and in the direction of the sort the list has.
    void ShowSortInForce();

    Session& session_;
    Reporter& reporter_;
    std::function<void(const QString&)> nameCommitted_;
    IconDecoratedModel* model_ = nullptr;
    SortState sortState_;
    // Whether the rows are still in the order the last header click sorted them in.
    bool sorted_ = false;
    bool syncingSelection_ = false;
    bool keyMovesCurrentRow_ = false;
};

}  // namespace saffrel
