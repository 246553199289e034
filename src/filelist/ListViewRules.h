// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "core/Outcome.h"
#include "core/Session.h"

namespace saffrel {

// The guard that keeps an emptied rename name from being left behind in automatic apply mode: it
// holds while the mode is on and the enabled rename-name box is empty.
bool EditGuardHolds(const Session& session);

// A click the guard refused: the item being edited is selected again, the box gets its last good
// name back, and the beep sounds.
void RefuseClick(Session& session);

// The header-click sort: the order flips on every click, the clicked header's text picks the
// column (a text that names none keeps the column), and the rows are sorted once. The item whose
// details are shown stays the current item at its new place.
struct SortState {
    int column = 0;
    Qt::SortOrder order = Qt::AscendingOrder;
};
void SortOnHeaderClick(Session& session, SortState& state, const QString& headerText);

// The end of an in-place edit of the first selected row's rename name. False when the edit is
// cancelled and the row keeps its old text. On acceptance the caller puts newText into the
// rename-name box (whose own change rules then run).
bool EndInPlaceEdit(Session& session, ItemIndex index, const QString& newText, Reporter& reporter);

// Files and folders dropped on the list, in the order given: files are loaded one by one, folders
// searched without the dialog; the list is never cleared by a drop. A path that is no valid file
// name stops the drop with the failure message.
void DropPaths(Session& session, const QStringList& paths, Reporter& reporter);

}  // namespace saffrel
