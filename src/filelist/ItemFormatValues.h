// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "core/FileItem.h"
#include "core/Session.h"
#include "filelist/FormatCounter.h"
#include "filelist/RenameFormat.h"

namespace saffrel {

// The values of an item's format fields: title, artist and kind as the list holds them, the base name
// and the folder's name of its location, when readTags is set album, year, track and disc read from
// its file now, and when readModified is set its modification time. The counter is left at 1.
RenameFormatValues FormatValuesOf(const FileItem& item, bool readTags, bool readModified = false);

// The values an item takes from a format's run: what the format needs read, and the next number.
RenameFormatValues FormatValuesFor(const FileItem& item, const RenameFormat& format, ItemCounter& counter);

// The values of the item the detail area shows, its tag and time read; nothing when the area shows
// none.
std::optional<RenameFormatValues> ShownItemFormatValues(const Session& session);

}  // namespace saffrel
