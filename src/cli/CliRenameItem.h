// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>

#include "core/FileItem.h"
#include "core/Outcome.h"
#include "core/Session.h"

namespace saffrel::cli {

// What rename prints of one item, and whether the item failed.
struct RenamedItem {
    QByteArray output;  // one line: a JSON object, or "NAME -> NEW NAME" with what went wrong
    bool failed = false;
};

// Prints an item's current and new name; with apply the item is renamed first and the output says
// what became of it. A file that a failed rename left under a temporary name is where the item now
// is: the output names that path ("stranded_at" in JSON, the window's line in text).
RenamedItem RenameItem(Session& session, ItemIndex index, bool apply, bool json);

// What rename prints of an item as it was before the run, and of what its rename did when it was
// tried.
RenamedItem DescribeItem(const Session& session, ItemIndex index, const FileItem& before,
                         const std::optional<ApplyOutcome>& outcome, bool json);

}  // namespace saffrel::cli
