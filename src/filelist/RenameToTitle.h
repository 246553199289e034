// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "core/Outcome.h"
#include "core/Session.h"
#include "filelist/ApplyRenames.h"
#include "filelist/FormatCounter.h"
#include "filelist/RenameFormat.h"
#include "settings/Settings.h"

namespace saffrel {

// How the rename-to-title run treats each item.
struct TitleRenamePolicy {
    bool autoApply = false;  // apply each new name at once; the first failure ends the run
    bool modify = false;     // pass each title through the modify rules
    ApplyPolicy apply;
    RenameFormat format;                           // what stands for the title in the new name
    std::optional<RenameFormatError> formatError;  // the stored format was refused: nothing is renamed
    CounterRule counter;                           // how %counter% numbers the items
    static TitleRenamePolicy FromSettings(const Settings& settings);
};

// The refusal of a rename to titles whose %counter% would leave the 32-bit range on the items it
// names; nothing when the format counts nothing or every number fits.
std::optional<CounterRefused> CounterRefusalFor(const Session& session, bool all,
                                                const TitleRenamePolicy& policy);

// Gives every item, or every checked item, its title as rename name: the text the format makes of
// it, its artist and the other fields. Whether an item has a title is asked of the title itself. A
// policy with a format error, or with numbers that would not fit, reports it and changes nothing.
void RenameToTitle(Session& session, bool all, const TitleRenamePolicy& policy, Reporter& reporter);

// The commands of the menus, the toolbar and the list's pop-up menu.
void CmdRenameToTitleChecked(Session& session, Reporter& reporter);
void CmdRenameToTitleAll(Session& session, Reporter& reporter);
void CmdRenameToTitleThis(Session& session, Reporter& reporter);

}  // namespace saffrel
