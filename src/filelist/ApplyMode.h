// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/Outcome.h"
#include "core/Session.h"

namespace saffrel {

// Panel 1 of the status bar from the in-memory AutoUpdate.
void ShowModeText(Session& session);

// A double click on a status-bar panel: only the clicked panel's text decides. Switching on with
// items in the list is only recorded in the settings file and takes effect later.
void SwitchApplyModeFromPanel(Session& session, const QString& panelText, Reporter& reporter);

// After the list was emptied (list clear, reload): a switch recorded in the file while the list held
// items takes effect now.
void PickUpPendingAutoUpdate(Session& session, Reporter& reporter);

}  // namespace saffrel
