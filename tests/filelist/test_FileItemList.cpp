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

}  // namespace
}  // namespace saffrel
