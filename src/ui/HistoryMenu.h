// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Outcome.h"
#include "core/Session.h"

class QMenu;
class QWidget;

namespace saffrel {

// The Edit menu's last item "変更履歴(&H)...", after a separator, present only while the history
// is switched on: added when it is on and missing, taken away with its separator when it is off.
// The item opens the history window.
void SyncHistoryMenuItem(QMenu* editMenu, bool historyEnabled, Session& session, Reporter& reporter,
                         QWidget* owner);

// The history window, modal, with the main window's commands disabled while it is open.
void OpenHistoryWindow(Session& session, Reporter& reporter, QWidget* owner);

}  // namespace saffrel
