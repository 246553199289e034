#include <gtest/gtest.h>

#include "filelist/FileItemList.h"

namespace saffrel {
namespace {

FileItem Named(const QString& location, bool checked = false, bool selected = false) {
    FileItem item;
    item.Location = location;
    item.Checked = checked;
    item.Selected = selected;
    return item;
}

TEST(FileItemList, FirstCheckedAndSelectedAreZeroOnEmptyList) {
    FileItemList list;
    EXPECT_EQ(list.FirstCheckedIndex(), 0);
    EXPECT_EQ(list.FirstSelectedIndex(), 0);
    EXPECT_EQ(list.CheckedCount(), 0);
}

TEST(FileItemList, FirstCheckedFindsSmallestPosition) {
    FileItemList list;
    for (int i = 1; i <= 6; ++i) list.Append(Named(QString::number(i), i == 3 || i == 5, i == 4));
    EXPECT_EQ(list.FirstCheckedIndex(), 3);
    EXPECT_EQ(list.FirstSelectedIndex(), 4);
    EXPECT_EQ(list.CheckedCount(), 2);
    list.Remove(3);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.FirstCheckedIndex(), 4);
    EXPECT_EQ(list.Item(3).Location, QStringLiteral("4"));
}

TEST(FileItemList, SortMovesItemsAndKeepsPersistentIndexesOnThem) {
    FileItemList list;
    for (const char* name : {"Track 9", "track 10", "Track 1"}) {
        FileItem item;
        item.Title = QString::fromLatin1(name);
        item.Location = QStringLiteral("/m/") + item.Title;
        list.Append(item);
    }
    const QPersistentModelIndex onNine(list.index(0, 0));
    list.sort(FileItemList::ColTitle, Qt::AscendingOrder);
    // A text sort: "Track 10" comes before "Track 9", letter case ignored.
    EXPECT_EQ(list.Item(1).Title, QStringLiteral("Track 1"));
    EXPECT_EQ(list.Item(2).Title, QStringLiteral("track 10"));
    EXPECT_EQ(list.Item(3).Title, QStringLiteral("Track 9"));
    EXPECT_EQ(onNine.row(), 2);
    list.sort(FileItemList::ColTitle, Qt::DescendingOrder);
    EXPECT_EQ(list.Item(1).Title, QStringLiteral("Track 9"));
    EXPECT_EQ(onNine.row(), 0);
}

}  // namespace
}  // namespace saffrel
