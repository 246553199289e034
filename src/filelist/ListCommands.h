// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/FileItemList.h"
#include "core/Outcome.h"
#include "core/Session.h"

namespace saffrel {

// A byte count with comma-grouped thousands: 0, 512, 1,234,567.
QString FormatSize(qint64 bytes);
// The number a padded size text shows (spaces and separators ignored); -1 when it holds no digit.
qint64 ParseSizeText(const QString& sizeText);

// Panels 3 and 4 of the status bar: the checked count and the item count.
void UpdateStatusCounts(Session& session);

// Right-aligns every size text to the longest one, so a text sort of the column orders by size, and
// deselects every item.
void PadSizeColumn(FileItemList& list);

// The item's file is now at newPath; the file-name box shows it when the item is the first selected.
void SetItemLocation(Session& session, ItemIndex index, const QString& newPath);

// Empties the detail area and disables the rename-name box.
void ClearDetails(Session& session);

// Empties the list and resets what depended on it, without asking and without picking up a
// pending switch of the apply mode (a folder load that replaces the list does exactly this).
void ClearListWithoutAsking(Session& session);

// The list-clear command; false when the user cancelled.
bool ClearList(Session& session, Reporter& reporter);

enum class RevertScope { ThisItem, Checked, All };

// Puts each rename name in the scope back to the base name of the item's current path.
void RevertNames(FileItemList& list, RevertScope scope);

// The three revert commands with their confirmations. They do nothing in automatic apply mode,
// where a rename name is applied as soon as it changes.
void RevertThisItem(Session& session);
void RevertChecked(Session& session, Reporter& reporter);
void RevertAll(Session& session, Reporter& reporter);

// List commands that never touch a file.
void RemoveSelectedItem(Session& session);
void RemoveUncheckedItems(Session& session);
void CheckAllItems(Session& session);
void UncheckAllItems(Session& session);
void InvertChecks(Session& session);

}  // namespace saffrel
