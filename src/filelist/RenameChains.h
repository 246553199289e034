// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/FileItem.h"
#include "core/Outcome.h"
#include "core/Session.h"
#include "history/JournalBatch.h"
#include "platform/FileSystemOps.h"

namespace saffrel {

// One step of a batch whose renames were planned together. A rename whose new path is the current
// path of another rename of the batch comes after that one; a cycle (a swap, a rotation) starts by
// parking one file under a temporary name beside it and ends by giving it its new name.
struct ChainStep {
    enum class Kind : std::uint8_t { Rename, Park, Unpark };
    Kind kind = Kind::Rename;
    std::size_t move = 0;  // the position of the rename in the list given to the plan
};

// The order for renames given as (current path, new path), in linear time. Every rename appears
// once as Rename, or once as Park and later once as Unpark. Renames that meet no other keep their
// order; two renames to the same new path stay as they are, and the second fails as it would alone.
std::vector<ChainStep> PlanChainOrder(const std::vector<std::pair<QString, QString>>& moves);

// Applies the items in the planned order, the batch's plan written in that order (a cycle as two
// renames, to its temporary name and from it). tell hears each item once, when its rename has
// ended, and answers false to stop the batch; a file parked by then is still given its new name, or
// its old one back, and told unless it went back.
void ApplyChained(Session& session, const std::vector<ItemIndex>& items, JournalBatch& batch,
                  const std::function<bool(const ApplyOutcome&)>& tell);

}  // namespace saffrel
