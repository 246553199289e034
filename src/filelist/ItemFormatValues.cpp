// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/ItemFormatValues.h"

#include <sys/stat.h>
#include <QFile>

#include "core/basFileControl.h"
#include "mediainfo/ExtraMediaFields.h"

namespace saffrel {

namespace {

// Collects the values a rename format can insert for an item. Title, artist, kind and path come
// from the list, while tags and the modification time cost a file access and are read only on
// request. FormatValuesFor asks the format what it needs and draws a counter number;
// ShownItemFormatValues reads both for the item in the detail area and draws none.
QDateTime ModifiedTimeOf(const QString& path) {
    struct stat st {};
    // A failed stat, as for a file that is gone, yields an invalid QDateTime and no error.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(st.st_mtim.tv_sec) * 1000 +
                                          st.st_mtim.tv_nsec / 1000000);
}

}  // namespace

RenameFormatValues FormatValuesOf(const FileItem& item, bool readTags, bool readModified) {
    RenameFormatValues values;
    values.Title = item.Title;
    values.Artist = item.Artist;
    values.FileName = BaseName(item.Location);
    values.Kind = item.Kind;
    values.Parent = ParentNameOf(item.Location);
    if (readModified) values.Modified = ModifiedTimeOf(item.Location);
    if (readTags) {
        const ExtraMediaFields extra = ReadExtraMediaFields(item.Location, item.Kind);
        values.Album = extra.Album;
        values.Year = extra.Year;
        values.Track = extra.Track;
        values.Disc = extra.Disc;
    }
    return values;
}

RenameFormatValues FormatValuesFor(const FileItem& item, const RenameFormat& format, ItemCounter& counter) {
    RenameFormatValues values = FormatValuesOf(item, format.NeedsTags(), format.NeedsModified());
    // Each call moves the counter on, so call this once per item and in naming order; a second
    // call would leave a gap.
    if (format.NeedsCounter()) values.Counter = counter.Next(item.Location);
    return values;
}

std::optional<RenameFormatValues> ShownItemFormatValues(const Session& session) {
    const ItemIndex index = session.CurrentItem;
    if (index <= 0 || index > session.list.Count()) return std::nullopt;
    const FileItem& item = session.list.Item(index);
    // A cleared detail area still leaves the last index behind; the area names the item it shows.
    if (session.Details().Details().FileName != item.Location) return std::nullopt;
    return FormatValuesOf(item, true, true);
}

}  // namespace saffrel
