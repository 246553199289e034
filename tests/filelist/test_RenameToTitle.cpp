// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenameFixture.h"
#include "filelist/RenameToTitle.h"

namespace saffrel::test {
namespace {

// Checks how titles are copied into rename names, for the checked items, for all items or for the
// selected one. In manual mode only the rename name changes. With AutoUpdate on, the file is
// renamed as well, item by item, and the first failure ends the batch. The tests fill the list,
// set the options, run the batch or a command, and then compare rename names, check marks, files
// on disk and message boxes. The options have to be set before TitleRenamePolicy::FromSettings is
// called, because the policy is built from them.
const QString kFailedToApply = QStringLiteral("ファイルに適応できませんでした");

class RenameToTitleTest : public RenameFixture {
  protected:
    // Unchecked items with these titles, each with the rename name "old<n>".
    void AddTitled(const std::vector<QString>& titles, bool checked = false) {
        for (const QString& title : titles) {
            // Count is read before the item is added, so the number equals the index the item will
            // get, counted from 1: on an empty list the first title gives "1.mp3" and "old1".
            const QString n = QString::number(session.list.Count() + 1);
            AddFile(n + ".mp3", "old" + n, checked, title);
        }
    }
};

TEST_F(RenameToTitleTest, OptionsInManualMode) {
    // An ordinary title, three that count as untitled ("---", empty, only spaces) and one with a
    // character that a file name may not hold.
    const std::vector<QString> titles = {"Song", "---", "", "  ", "a?b"};
    struct Case {
        const char* what;
        qint16 noTitleSkip, renameErrChk, renameModify, injusticeChk;
        std::vector<QString> names;
        std::vector<bool> checks;
    };
    // RenameErrChk marks untitled items only together with NoTitleSkip; alone, as in "take every
    // title", it marks nothing. In the last case InjusticeChk is on too, yet nothing is marked:
    // the modify rules run first and turn "a?b" into "A_B", which leaves no invalid character to
    // find.
    const Case cases[] = {
        {"skip untitled",
         1,
         0,
         0,
         0,
         {"Song", "old2", "old3", "old4", "a?b"},
         {false, false, false, false, false}},
        {"skip and mark untitled",
         1,
         1,
         0,
         0,
         {"Song", "old2", "old3", "old4", "a?b"},
         {false, true, true, true, false}},
        {"take every title",
         0,
         1,
         0,
         0,
         {"Song", "---", "", "  ", "a?b"},
         {false, false, false, false, false}},
        {"mark invalid names",
         0,
         0,
         0,
         1,
         {"Song", "---", "", "  ", "a?b"},
         {false, false, false, false, true}},
        {"modify rules first",
         0,
         0,
         1,
         1,
         {"SONG", "---", "", "  ", "A_B"},
         {false, false, false, false, false}},
    };
    // These rules are set for all the cases but act only where RenameModify is 1, so the other
    // cases keep "Song" and "a?b" as written.
    session.settings.ReviceFlag = 1;
    session.settings.ReviceText = "_";
    session.settings.Upper = 1;
    for (const Case& c : cases) {
        // Clears the list only. The files stay in the folder, and each round adds the same five
        // names again, which is why exactly five are expected at the end.
        session.list.RemoveAll();
        AddTitled(titles);
        session.settings.NoTitleSkip = c.noTitleSkip;
        session.settings.RenameErrChk = c.renameErrChk;
        session.settings.RenameModify = c.renameModify;
        session.settings.InjusticeChk = c.injusticeChk;
        RenameToTitle(session, true, TitleRenamePolicy::FromSettings(session.settings), reporter);
        EXPECT_EQ(RenameNames(), c.names) << c.what;
        EXPECT_EQ(Checks(), c.checks) << c.what;
        // The busy state begun for the batch must have ended by the time it returns.
        EXPECT_EQ(ui.busyDepth, 0);
    }
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Names(), (QStringList{"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"}))
        << "manual mode touches no file";
    EXPECT_EQ(view.panels[3], QStringLiteral("アイテム数：  5"));
}

TEST_F(RenameToTitleTest, CheckedScopeLeavesTheOthers) {
    AddFile("1.mp3", "old1", true, "One");
    AddFile("2.mp3", "old2", false, "Two");
    // False limits the batch to checked items, true takes them all. The second item is unchecked
    // and keeps "old2".
    RenameToTitle(session, false, TitleRenamePolicy::FromSettings(session.settings), reporter);
    EXPECT_EQ(RenameNames(), (std::vector<QString>{"One", "old2"}));
}

TEST_F(RenameToTitleTest, AutomaticModeAppliesEachAndStopsAtTheFirstFailure) {
    session.settings.AutoUpdate = 1;
    session.settings.NoTitleSkip = 1;  // no effect in this mode
    session.settings.InjusticeChk = 1;
    // The first two titles can be applied, "---" included. The third is empty and fails, so the
    // fourth is never tried and keeps both its file and "old4".
    AddTitled({"One", "---", "", "Four"}, true);
    RenameToTitle(session, false, TitleRenamePolicy::FromSettings(session.settings), reporter);

    EXPECT_EQ(Names(), (QStringList{"---.mp3", "3.mp3", "4.mp3", "One.mp3"}));
    // The failed item gets its former rename name back instead of keeping the empty title.
    EXPECT_EQ(RenameNames(), (std::vector<QString>{"One", "---", "old3", "old4"}));
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true, true})) << "applied items keep their marks";
    EXPECT_EQ(Prompts(),
              std::vector<QString>{Lines(QStringLiteral("リネーム名が存在しません"), kFailedToApply)});
    EXPECT_EQ(Item(1).Location, PathOf("One.mp3"));
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(RenameToTitleTest, AutomaticModeFailureMarksTheItem) {
    // The two settings act separately: ErrSkip only silences the box, and UpdateErrChk decides
    // whether the failed item is marked. The batch stops at the failure in all four combinations.
    for (qint16 errSkip : {0, 1}) {
        for (qint16 updateErrChk : {0, 1}) {
            session.list.RemoveAll();
            ui.boxes.clear();
            session.settings.AutoUpdate = 1;
            session.settings.ErrSkip = errSkip;
            session.settings.UpdateErrChk = updateErrChk;
            AddTitled({"bad?", "Fine"});
            RenameToTitle(session, true, TitleRenamePolicy::FromSettings(session.settings), reporter);
            EXPECT_EQ(Item(1).RenameName, "old1");
            EXPECT_EQ(Item(1).Checked, updateErrChk == 1);
            EXPECT_EQ(Item(2).RenameName, "old2") << "the run has stopped";
            EXPECT_EQ(ui.boxes.size(), errSkip == 0 ? 1u : 0u);
            // Both items start unchecked and only the failed one can be marked, so the count in
            // the panel equals updateErrChk, 0 or 1.
            EXPECT_EQ(view.panels[2], QStringLiteral("チェック数： ") + QString::number(updateErrChk));
        }
    }
}

TEST_F(RenameToTitleTest, AReportedFailureLeavesTheItemShownWithTheNameItKept) {
    session.settings.AutoUpdate = 1;
    AddTitled({"One", "bad?"});
    RenameToTitle(session, true, TitleRenamePolicy::FromSettings(session.settings), reporter);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(Item(2).RenameName, "old2");
    EXPECT_EQ(session.CurrentItem, 2) << "the report shows the failing item";
    // The report brings up the failing item, so the details have to show the restored name and not
    // the refused "bad?".
    EXPECT_EQ(view.details.AlterTitle, "old2") << "not the name its file could not take";
}

TEST_F(RenameToTitleTest, ConfirmationsOfTheBatches) {
    const struct {
        // Both commands share one signature, so a single loop can drive them through the same
        // confirmation cases.
        void (*command)(Session&, Reporter&);
        QString prompt;
        std::vector<QString> namesWhenOk;
    } commands[] = {
        {CmdRenameToTitleChecked,
         QStringLiteral("チェックアイテムのリネーム名を、それぞれのタイトルに変更します"),
         {"One", "old2"}},
        {CmdRenameToTitleAll,
         QStringLiteral("全アイテムのリネーム名を、それぞれのタイトルに変更します"),
         {"One", "Two"}},
    };
    for (const auto& cmd : commands) {
        for (qint16 msgbox : {0, 1}) {
            for (MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::Ok}) {
                // With Msgbox at 1 no question is asked, so there is nothing to cancel and the
                // pair is left out.
                if (msgbox == 1 && answer == MsgAnswer::Cancel) continue;
                session.list.RemoveAll();
                ui.boxes.clear();
                session.settings.Msgbox = msgbox;
                AddFile("1.mp3", "old1", true, "One");
                AddFile("2.mp3", "old2", false, "Two");
                // The answer must be queued before the command runs, because the command asks
                // during the call.
                if (msgbox == 0) ui.Answer(answer);
                cmd.command(session, reporter);

                ASSERT_EQ(ui.boxes.size(), msgbox == 0 ? 1u : 0u);
                if (msgbox == 0) {
                    EXPECT_EQ(ui.boxes[0].prompt, cmd.prompt);
                    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::OkCancel);
                    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Question);
                    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("タイトルにリネーム"));
                }
                const std::vector<QString> unchanged = {"old1", "old2"};
                // Cancel must leave both items as they were, the checked one included.
                EXPECT_EQ(RenameNames(), answer == MsgAnswer::Ok ? cmd.namesWhenOk : unchanged);
            }
        }
    }
}

TEST_F(RenameToTitleTest, ThisItemTakesTheTitleExactly) {
    session.settings.RenameModify = 1;
    session.settings.Upper = 1;
    // In a batch this setting would make the item titled "---" keep "old2"; the command for a
    // single item takes the title all the same.
    session.settings.NoTitleSkip = 1;
    AddTitled({"first", "---"});
    Select(2);
    CmdRenameToTitleThis(session, reporter);
    EXPECT_EQ(RenameNames(), (std::vector<QString>{"old1", "---"}));
    EXPECT_EQ(view.details.AlterTitle, "---");
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Names(), (QStringList{"1.mp3", "2.mp3"}));
}

TEST_F(RenameToTitleTest, ThisItemInAutomaticMode) {
    session.settings.AutoUpdate = 1;
    AddTitled({"", "---", "x?"});

    Select(1);
    // An empty title is turned down with a message of its own, before any rename is tried, so the
    // usual second line about the failed apply is absent.
    CmdRenameToTitleThis(session, reporter);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt, QStringLiteral("タイトルが存在しないため適応できません"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("自動適応モード"));
    EXPECT_EQ(Names(), (QStringList{"1.mp3", "2.mp3", "3.mp3"}));

    // Select adds to the selection, so the previous item has to be dropped first for the command
    // to act on the next one.
    session.list.SetSelected(1, false);
    Select(2);
    ui.boxes.clear();
    CmdRenameToTitleThis(session, reporter);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Names(), (QStringList{"---.mp3", "1.mp3", "3.mp3"}));

    session.list.SetSelected(2, false);
    Select(3);
    CmdRenameToTitleThis(session, reporter);
    EXPECT_EQ(Prompts(), std::vector<QString>{Lines(QStringLiteral("リネーム名に不正な文字が含まれています"),
                                                    kFailedToApply)});
    // The items were added unchecked, so this mark comes from the failed rename.
    EXPECT_TRUE(Item(3).Checked);
}

TEST_F(RenameToTitleTest, ThisItemWithoutSelectionDoesNothing) {
    AddTitled({"One"});
    // Nothing is selected, although the list holds an item. The command must not fall back on the
    // first one.
    CmdRenameToTitleThis(session, reporter);
    EXPECT_EQ(Item(1).RenameName, "old1");
}

}  // namespace
}  // namespace saffrel::test
