// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "core/FileItem.h"
#include "core/Session.h"
#include "filelist/RenameFormat.h"

namespace saffrel {

// The values of an item's format fields: title, artist and kind as the list holds them, the base name
// of its location, and, when readTags is set, album, year, track and disc read from its file now.
RenameFormatValues FormatValuesOf(const FileItem& item, bool readTags);

// The values of the item the detail area shows, its tag read; nothing when the area shows none.
std::optional<RenameFormatValues> ShownItemFormatValues(const Session& session);

}  // namespace saffrel
