// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/ItemFormatValues.h"

#include "core/basFileControl.h"
#include "mediainfo/ExtraMediaFields.h"

namespace saffrel {

RenameFormatValues FormatValuesOf(const FileItem& item, bool readTags) {
    RenameFormatValues values;
    values.Title = item.Title;
    values.Artist = item.Artist;
    values.FileName = BaseName(item.Location);
    values.Kind = item.Kind;
    if (readTags) {
        const ExtraMediaFields extra = ReadExtraMediaFields(item.Location, item.Kind);
        values.Album = extra.Album;
        values.Year = extra.Year;
        values.Track = extra.Track;
        values.Disc = extra.Disc;
    }
    return values;
}

std::optional<RenameFormatValues> ShownItemFormatValues(const Session& session) {
    const ItemIndex index = session.CurrentItem;
    if (index <= 0 || index > session.list.Count()) return std::nullopt;
    const FileItem& item = session.list.Item(index);
    // A cleared detail area still leaves the last index behind; the area names the item it shows.
    if (session.Details().Details().FileName != item.Location) return std::nullopt;
    return FormatValuesOf(item, true);
}

}  // namespace saffrel
