// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EventPacer.h"
#include "core/FileItem.h"
#include "core/Outcome.h"
#include "core/Session.h"
#include "platform/SafeRename.h"

namespace saffrel {

enum class ModifyOutcome { Finished, Cancelled, ApplyFailed };

struct ModifyItemsResult {
    ModifyOutcome outcome = ModifyOutcome::Finished;
    int edited = 0;            // items whose rename name went through the rules (and stayed)
    ItemIndex failedItem = 0;  // the item whose apply stopped the run
};

// Runs the modify rules over the rename names of every item (modifyAllItems) or of the checked
// ones, behind the loading overlay with the progress window. In automatic apply mode each edited
// name is applied at once, and the first failure stops the run with that item's name given back.
// The progress window and the event loop get a turn at most every pumpIntervalMs; the cancel flag
// is looked at after every item.
ModifyItemsResult ModifyItems(Session& session, bool modifyAllItems, Reporter& reporter,
                              int pumpIntervalMs = EventPacer::kDefaultIntervalMs);

}  // namespace saffrel
