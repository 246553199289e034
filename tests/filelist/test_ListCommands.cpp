// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "core/MessageBoxReporter.h"
#include "filelist/ListCommands.h"
#include "platform/FileSystemOps.h"
#include "support/FakeMainView.h"
#include "support/ScriptedInteraction.h"

using namespace saffrel;
using saffrel::test::FakeMainView;
using saffrel::test::ScriptedInteraction;

namespace {

// Exercises the commands that work on the file list: formatting and padding sizes, counting for
// the status panels, clearing the list and putting rename names back. Each fixture test fills a
// session, scripts an answer or a setting where needed, runs a command, and then reads the effect
// from the list, the fake view and the recorded message boxes. Answers and settings must be in
// place before the command runs, since it may ask at once. List indexes start at 1, while the
// recorded boxes and panels count from 0.
FileItem Item(const QString& location, const QString& renameName, const QString& size, bool checked = false) {
    FileItem item;
    item.Location = location;
    item.RenameName = renameName;
    item.SizeText = size;
    item.Checked = checked;
    return item;
}

// A session wired to a scripted user interface and a fake view. The order of the members matters:
// session and reporter are constructed from the ones above them, and members are built top down
// and destroyed bottom up.
class ListCommandsTest : public ::testing::Test {
  protected:
    ScriptedInteraction ui;
    FakeMainView view;
    std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    Session session{ui, view, *fs};
    MessageBoxReporter reporter{ui};

    // Items 1 and 3 are checked and item 2 is not, and each rename name differs from its file
    // name, so a revert shows up in exactly the items it touched. The locations cover a plain
    // extension, a double one and none.
    void Fill() {
        session.list.Append(
            Item(QStringLiteral("/m/one.mp3"), QStringLiteral("edited one"), QStringLiteral("1"), true));
        session.list.Append(
            Item(QStringLiteral("/m/two.tar.gz"), QStringLiteral("edited two"), QStringLiteral("2")));
        session.list.Append(
            Item(QStringLiteral("/m/README"), QStringLiteral("edited three"), QStringLiteral("3"), true));
    }
    QStringList Names() const {
        QStringList names;
        for (const FileItem& item : session.list.Items()) names << item.RenameName;
        return names;
    }
};

// The cases sit on both sides of each new comma, such as 999 and 1,000, and go past 32 bits with
// 12,345,678,901.
TEST(FormatSize, GroupsThousandsWithCommas) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "0"},           {5, "5"},          {512, "512"},           {999, "999"},
        {1000, "1,000"},    {20480, "20,480"}, {1234567, "1,234,567"}, {12345678901LL, "12,345,678,901"},
        {100000, "100,000"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatSize(bytes), QString::fromLatin1(text)) << bytes;
}

// Text without a number gives -1, which keeps an unknown size apart from a real size of 0.
TEST(ParseSizeText, ReadsThePaddedNumberBack) {
    EXPECT_EQ(ParseSizeText(QStringLiteral("    1,234,567")), 1234567);
    EXPECT_EQ(ParseSizeText(QStringLiteral("0")), 0);
    EXPECT_EQ(ParseSizeText(QString()), -1);
    EXPECT_EQ(ParseSizeText(QStringLiteral("   ")), -1);
}

// The longest text sets the width: "1,234,567" has 9 characters, so "512" gets 6 blanks in front.
// After "12,345,678" joins with 10 characters, texts that are already padded must be widened too,
// and "512" then has 7 blanks.
TEST(PadSizeColumn, RightAlignsToTheLongestAndRepadsAfterALaterLoad) {
    FileItemList list;
    list.Append(Item(QStringLiteral("/a"), {}, FormatSize(512)));
    list.Append(Item(QStringLiteral("/b"), {}, FormatSize(1234567)));
    list.Append(Item(QStringLiteral("/c"), {}, FormatSize(0)));
    PadSizeColumn(list);
    EXPECT_EQ(list.Item(1).SizeText, QStringLiteral("      512"));
    EXPECT_EQ(list.Item(2).SizeText, QStringLiteral("1,234,567"));
    EXPECT_EQ(list.Item(3).SizeText, QStringLiteral("        0"));

    list.Append(Item(QStringLiteral("/d"), {}, FormatSize(12345678)));
    PadSizeColumn(list);
    for (const FileItem& item : list.Items())
        EXPECT_EQ(item.SizeText.size(), 10) << item.Location.toStdString();
    EXPECT_EQ(list.Item(1).SizeText, QStringLiteral("       512"));
    EXPECT_EQ(list.Item(4).SizeText, QStringLiteral("12,345,678"));
}

// The larger size has 18 digits and 5 commas, 23 characters in all, so the "0" needs 22 blanks to
// match it.
TEST(PadSizeColumn, KeepsOneLengthPastTheUsualPadding) {
    FileItemList list;
    list.Append(Item(QStringLiteral("/a"), {}, FormatSize(0)));
    list.Append(Item(QStringLiteral("/b"), {}, FormatSize(123456789012345678LL)));
    PadSizeColumn(list);
    EXPECT_EQ(list.Item(1).SizeText.size(), list.Item(2).SizeText.size());
    EXPECT_TRUE(list.Item(1).SizeText.endsWith(QLatin1Char('0')));
}

// Padding drops the selection, so a caller that wants an item selected has to select it
// afterwards. A first selected index of 0 means that nothing is selected.
TEST(PadSizeColumn, DeselectsEveryItemAndLeavesAnEmptyListAlone) {
    FileItemList list;
    PadSizeColumn(list);
    EXPECT_EQ(list.Count(), 0);
    list.Append(Item(QStringLiteral("/a"), {}, QStringLiteral("1")));
    list.Append(Item(QStringLiteral("/b"), {}, QStringLiteral("22")));
    list.SetSelected(1, true);
    list.SetSelected(2, true);
    PadSizeColumn(list);
    EXPECT_EQ(list.FirstSelectedIndex(), 0);
}

TEST_F(ListCommandsTest, StatusCountsUseTheirExactLabels) {
    UpdateStatusCounts(session);
    EXPECT_EQ(view.panels[2], QStringLiteral("チェック数： 0"));
    EXPECT_EQ(view.panels[3], QStringLiteral("アイテム数：  0"));
    Fill();
    UpdateStatusCounts(session);
    EXPECT_EQ(view.panels[2], QStringLiteral("チェック数： 2"));
    EXPECT_EQ(view.panels[3], QStringLiteral("アイテム数：  3"));
}

// The fields start out filled and the rename box enabled, so that anything left uncleared would
// show.
TEST_F(ListCommandsTest, ClearDetailsEmptiesTheAreaAndDisablesTheRenameBox) {
    view.details = {QStringLiteral("/m/one.mp3"), QStringLiteral("x"), QStringLiteral("y"),
                    QStringLiteral("t"),          QStringLiteral("r"), true};
    ClearDetails(session);
    EXPECT_EQ(view.details.FileName, QString());
    EXPECT_EQ(view.details.FileInfo, QStringLiteral("サイズ： --- バイト / 種類： ---"));
    EXPECT_EQ(view.details.FileDetail, QStringLiteral("著作権： --- / 分解能： 0 / トラック数： 0"));
    EXPECT_EQ(view.details.Title, QString());
    EXPECT_EQ(view.details.AlterTitle, QString());
    EXPECT_FALSE(view.details.AlterTitleEnabled);
}

// Cancel makes the command return false before it changes anything, so the caller can tell that
// the list is still there.
TEST_F(ListCommandsTest, ClearListCancelledLeavesItemsAndDetails) {
    Fill();
    view.details.AlterTitle = QStringLiteral("edited one");
    view.details.AlterTitleEnabled = true;
    ui.Answer(MsgAnswer::Cancel);
    EXPECT_FALSE(ClearList(session, reporter));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt, QStringLiteral("現在の編集内容を破棄して、リストをクリアします"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("リストクリア"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(session.list.Count(), 3);
    EXPECT_EQ(view.details.AlterTitle, QStringLiteral("edited one"));
    EXPECT_TRUE(view.details.AlterTitleEnabled);
}

TEST_F(ListCommandsTest, ClearListResetsEverythingThatDependedOnTheList) {
    Fill();
    view.details.AlterTitleEnabled = true;
    session.settings.Msgbox = 1;  // confirmations off: no box at all
    EXPECT_TRUE(ClearList(session, reporter));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(session.list.Count(), 0);
    EXPECT_EQ(view.details.FileDetail, QStringLiteral("著作権： --- / 分解能： 0 / トラック数： 0"));
    EXPECT_FALSE(view.details.AlterTitleEnabled);
    EXPECT_EQ(view.playerResets, 1);
    EXPECT_EQ(view.panels[2], QStringLiteral("チェック数： 0"));
    EXPECT_EQ(view.panels[3], QStringLiteral("アイテム数：  0"));
    EXPECT_EQ(view.panels[0], QStringLiteral("手動適応モード"));
}

// The setting is switched on only in the file, while the session still holds 0. Clearing the list
// reads it in, which brings a second box after the confirmation to announce the new mode.
TEST_F(ListCommandsTest, ClearListPicksUpAPendingSwitchToAutomaticApply) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    session.SettingsFilePath = dir.filePath(QStringLiteral("saffrel.ini"));
    QFile ini(session.SettingsFilePath);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Update]\r\nAutoUpdate=1\r\n");
    // Closing flushes the buffered text; without it the command could read an empty file.
    ini.close();
    Fill();
    EXPECT_TRUE(ClearList(session, reporter));
    EXPECT_EQ(session.settings.AutoUpdate, 1);
    EXPECT_EQ(view.panels[0], QStringLiteral("自動適応モード"));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].prompt, QStringLiteral("自動適応モードが有効になりました"));
}

// The same pending switch as in the test before, but this way of clearing must not pick it up: the
// session keeps 0 and no box appears.
TEST_F(ListCommandsTest, ClearListWithoutAskingLeavesTheApplyModeAlone) {
    QTemporaryDir dir;
    session.SettingsFilePath = dir.filePath(QStringLiteral("saffrel.ini"));
    QFile ini(session.SettingsFilePath);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Update]\r\nAutoUpdate=1\r\n");
    ini.close();
    Fill();
    // A text that is no mode label, so that even rewriting the panel with the current mode would
    // be noticed.
    view.panels[0] = QStringLiteral("unchanged");
    ClearListWithoutAsking(session);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(session.list.Count(), 0);
    EXPECT_EQ(session.settings.AutoUpdate, 0);
    EXPECT_EQ(view.panels[0], QStringLiteral("unchanged"));
    EXPECT_EQ(view.playerResets, 1);
}

// Reverting takes the file name without its last extension: "two.tar.gz" becomes "two.tar", and
// "README" stays whole. The selected item 2 is the one that is not checked, so the three scopes
// give three different results.
TEST_F(ListCommandsTest, RevertScopesTouchOnlyTheirItems) {
    struct Case {
        const char* name;
        std::function<void(Session&, Reporter&)> command;
        QStringList expected;
    };
    const Case cases[] = {
        {"this item",
         [](Session& s, Reporter&) { RevertThisItem(s); },
         {QStringLiteral("edited one"), QStringLiteral("two.tar"), QStringLiteral("edited three")}},
        {"checked",
         RevertChecked,
         {QStringLiteral("one"), QStringLiteral("edited two"), QStringLiteral("README")}},
        {"all", RevertAll, {QStringLiteral("one"), QStringLiteral("two.tar"), QStringLiteral("README")}},
    };
    for (const Case& c : cases) {
        // Commands change the names in place, so each case starts from a freshly filled list.
        session.list.RemoveAll();
        Fill();
        session.list.SetSelected(2, true);
        c.command(session, reporter);
        EXPECT_EQ(Names(), c.expected) << c.name;
        // Checks and paths stay as they were.
        EXPECT_TRUE(session.list.Item(1).Checked) << c.name;
        EXPECT_FALSE(session.list.Item(2).Checked) << c.name;
        EXPECT_EQ(session.list.Item(3).Location, QStringLiteral("/m/README")) << c.name;
    }
}

// Both commands that reach beyond the selected item ask first, and Cancel must leave every name as
// edited.
TEST_F(ListCommandsTest, RevertConfirmationsAndTheirCancel) {
    struct Case {
        std::function<void(Session&, Reporter&)> command;
        QString prompt;
    };
    const Case cases[] = {
        {RevertChecked, QStringLiteral("チェックアイテムのリネーム名を現在のファイル名に戻します")},
        {RevertAll, QStringLiteral("全アイテムのリネーム名を現在のファイル名に戻します")},
    };
    for (const Case& c : cases) {
        session.list.RemoveAll();
        // Boxes pile up across cases; emptying them makes the box at index 0 the one that this
        // command showed.
        ui.boxes.clear();
        Fill();
        const QStringList before = Names();
        ui.Answer(MsgAnswer::Cancel);
        c.command(session, reporter);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].prompt, c.prompt);
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("元に戻す"));
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
        EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::OkCancel);
        EXPECT_EQ(Names(), before);
    }
    // Reverting the selected item never asks.
    ui.boxes.clear();
    session.list.SetSelected(1, true);
    RevertThisItem(session);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(session.list.Item(1).RenameName, QStringLiteral("one"));
}

// Two separate reasons to do nothing. First there are selected and checked items, so only the
// automatic mode can hold the commands back. Then the mode is manual but nothing is selected or
// checked, and not even a confirmation may appear. RevertAll is left out of the second part
// because its items are the whole list, which is not empty.
TEST_F(ListCommandsTest, RevertDoesNothingInAutomaticApplyModeOrWithoutItsItems) {
    Fill();
    session.list.SetSelected(1, true);
    session.settings.AutoUpdate = 1;
    const QStringList before = Names();
    RevertThisItem(session);
    RevertChecked(session, reporter);
    RevertAll(session, reporter);
    EXPECT_EQ(Names(), before);
    EXPECT_TRUE(ui.boxes.empty());

    session.settings.AutoUpdate = 0;
    session.list.SetSelected(1, false);
    session.list.SetChecked(1, false);
    session.list.SetChecked(3, false);
    RevertThisItem(session);
    RevertChecked(session, reporter);
    EXPECT_EQ(Names(), before);
    EXPECT_TRUE(ui.boxes.empty());
}

// With Msgbox at 1 the revert goes ahead as if confirmed; turning the question off must not turn
// the command off.
TEST_F(ListCommandsTest, RevertRunsAtOnceWithConfirmationsOff) {
    Fill();
    session.settings.Msgbox = 1;
    RevertAll(session, reporter);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Names(),
              (QStringList{QStringLiteral("one"), QStringLiteral("two.tar"), QStringLiteral("README")}));
}

}  // namespace
