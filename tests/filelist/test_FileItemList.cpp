// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/FileItemList.h"

namespace saffrel {
namespace {

// Checks FileItemList: finding checked and selected items, sorting, the counts it keeps and the
// padding of sizes. Item positions start at 1 and 0 means none, while the Qt model's rows start at
// 0, so row 2 is item 3. The tests tell items apart by location or title, as positions shift with
// removal and sorting.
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
    // Items 3 and 5 are checked and item 4 is selected.
    for (int i = 1; i <= 6; ++i) list.Append(Named(QString::number(i), i == 3 || i == 5, i == 4));
    EXPECT_EQ(list.FirstCheckedIndex(), 3);
    EXPECT_EQ(list.FirstSelectedIndex(), 4);
    EXPECT_EQ(list.CheckedCount(), 2);
    list.Remove(3);
    EXPECT_EQ(list.Count(), 5);
    // Removing item 3 moves the rest up by one, so the other checked item, once fifth, is now
    // fourth.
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
    // Refers to Track 9 in the first row. The sort has to update persistent indexes, or a view
    // would keep its selection on the row and not on the item.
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

// The counts and the location look-up are kept as items change; every way of changing an item must
// leave them equal to a fresh count.
TEST(FileItemList, KeptCountsAgreeWithTheItemsAfterEveryKindOfChange) {
    FileItemList list;
    // Recounts from the items themselves and compares with the kept values; step names the change
    // that broke them.
    const auto expectConsistent = [&](const char* step) {
        int checked = 0;
        bool selected = false;
        for (const FileItem& item : list.Items()) {
            checked += item.Checked ? 1 : 0;
            selected = selected || item.Selected;
            EXPECT_TRUE(list.ContainsLocation(item.Location)) << step;
        }
        EXPECT_EQ(list.CheckedCount(), checked) << step;
        EXPECT_EQ(list.AnySelected(), selected) << step;
    };
    // Checks items 1, 3 and 5 and selects item 2.
    for (int i = 1; i <= 5; ++i) list.Append(Named(QString::number(i), i % 2 == 1, i == 2));
    expectConsistent("append");
    list.SetChecked(1, false);
    list.SetSelected(4, true);
    expectConsistent("set");
    // The callback changes the location, so the look-up has to drop the old one as well as take in
    // the new one.
    list.Modify(3, [](FileItem& item) {
        item.Location = QStringLiteral("moved");
        item.Checked = false;
    });
    EXPECT_FALSE(list.ContainsLocation(QStringLiteral("3")));
    expectConsistent("modify");
    list.ModifyAll([](FileItem& item) { item.Checked = !item.Checked; });
    expectConsistent("modify all");
    // Items 2 and 4 were selected until now; finding 5 as the first shows that both were cleared.
    list.SelectOnly(5);
    EXPECT_EQ(list.FirstSelectedIndex(), 5);
    expectConsistent("select only");
    // Takes rows counted from 0 and replaces the selection: items 1 and 3 end up selected. Row 0
    // comes twice on purpose, and a repeated row must not upset the kept selection state.
    list.AssignSelectionFromView({0, 0, 2});
    EXPECT_EQ(list.FirstSelectedIndex(), 1);
    expectConsistent("view selection");
    list.Remove(1);
    EXPECT_FALSE(list.ContainsLocation(QStringLiteral("1")));
    expectConsistent("remove");
    list.RemoveAll();
    EXPECT_FALSE(list.ContainsLocation(QStringLiteral("2")));
    expectConsistent("remove all");
}

TEST(FileItemList, SizeTextsArePaddedToTheLongestAlsoWhenALongerOneArrivesLater) {
    FileItemList list;
    const auto add = [&](const char* size) {
        FileItem item = Named(QString::fromLatin1(size));
        item.SizeText = QString::fromLatin1(size);
        list.Append(item);
    };
    add("1");
    add("1,234");
    list.PadSizeTexts();
    // The longest text, 1,234, has five characters, so 1 gets four spaces.
    EXPECT_EQ(list.Item(1).SizeText, QStringLiteral("    1"));
    add("12");
    list.PadSizeTexts();
    EXPECT_EQ(list.Item(3).SizeText, QStringLiteral("   12"));
    add("1,234,567");
    list.PadSizeTexts();
    // 1,234,567 has nine characters, so items padded earlier to five must grow as well.
    for (ItemIndex i = 1; i <= list.Count(); ++i) EXPECT_EQ(list.Item(i).SizeText.size(), 9) << i;
    EXPECT_EQ(list.Item(1).SizeText, QStringLiteral("        1"));
}

TEST(FileItemList, SortIsOneShotAndUsesTheJapaneseCollation) {
    FileItemList list;
    // A stands before a in the input, and since they compare equal they must come out in that
    // order.
    for (const char* name : {"b", "A", "あ", "ア", "a"}) {
        FileItem item = Named(QString::fromUtf8(name));
        item.Title = QString::fromUtf8(name);
        list.Append(item);
    }
    list.sort(FileItemList::ColTitle, Qt::AscendingOrder);
    // Latin letters before kana; letter case ignored, equal texts keep their order.
    EXPECT_EQ(list.Item(1).Title, QStringLiteral("A"));
    EXPECT_EQ(list.Item(2).Title, QStringLiteral("a"));
    EXPECT_EQ(list.Item(3).Title, QStringLiteral("b"));
    // This item has no title. Its place at the end shows that an append does not sort the list
    // again.
    list.Append(Named(QStringLiteral("0")));
    EXPECT_EQ(list.Item(6).Location, QStringLiteral("0")) << "a row added later goes to the end";
}

}  // namespace
}  // namespace saffrel
