// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/Session.h"

namespace saffrel {

// Fills the detail area from the item at index (nothing happens for 0), reading the file again, and
// makes the item's file the player's selection.
void ShowDetails(Session& session, ItemIndex index);
// The same for the first selected item.
void ShowDetails(Session& session);

}  // namespace saffrel
