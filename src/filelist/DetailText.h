// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/Session.h"

namespace saffrel {

// The file-information box while no item is shown.
inline const QString kNoFileInfoText = QStringLiteral("サイズ： --- バイト / 種類： ---");
// A detail the file does not hold.
inline const QString kMissingDetailText = QStringLiteral("---");

// Fills the detail area from the item at index (nothing happens for 0), reading the file again, and
// makes the item's file the player's selection.
void ShowDetails(Session& session, ItemIndex index);
// The same for the first selected item.
void ShowDetails(Session& session);

}  // namespace saffrel
