// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>

#include "RenameFixture.h"
#include "filelist/ListViewRules.h"

namespace saffrel::test {
namespace {

using ListViewRulesTest = RenameFixture;

// Runs the rules behind clicks, header sorts, in-place edits and drops directly on a fixture
// session, then reads back the list, the details, the folder and the recorded message boxes. Item
// numbers are one-based, and a current item of zero means that none is shown. The current item and
// the last good name tie the tests together: a refused click returns to that row and text, so a
// sort has to keep the number in step. An edit in manual mode only stores the text, while in
// automatic mode it also renames the file or is refused.
TEST_F(ListViewRulesTest, GuardRefusesClicksOnlyForAnEmptiedBoxInAutomaticMode) {
    struct Case {
        qint16 autoUpdate;
        bool enabled;
        const char* text;
        bool holds;
    };
    // Only an AutoUpdate of exactly 1 counts as automatic: 0 and 2 both let the click through
    // although the box is enabled and empty.
    const Case cases[] = {
        {1, true, "", true},  {1, true, "x", false}, {1, false, "", false},
        {0, true, "", false}, {2, true, "", false},
    };
    for (const Case& c : cases) {
        session.settings.AutoUpdate = c.autoUpdate;
        view.details.AlterTitleEnabled = c.enabled;
        view.details.AlterTitle = QString::fromLatin1(c.text);
        EXPECT_EQ(EditGuardHolds(session), c.holds) << c.autoUpdate << c.enabled << c.text;
    }

    AddFile("a.mp3", "a");
    AddFile("b.mp3", "b");
    // The click has already moved the selection to item 2 while item 1 is still the one being
    // edited, so the refusal has a selection to undo.
    session.CurrentItem = 1;
    session.LastGoodName = QStringLiteral("good");
    Select(2);
    view.details.FileName = QStringLiteral("shown");
    RefuseClick(session);
    EXPECT_EQ(session.list.FirstSelectedIndex(), 1);
    EXPECT_FALSE(Item(2).Selected);
    EXPECT_EQ(view.details.AlterTitle, QStringLiteral("good"));
    EXPECT_EQ(view.details.FileName, QStringLiteral("shown")) << "the details stay";
    EXPECT_EQ(ui.beeps, 1);
}

TEST_F(ListViewRulesTest, EveryHeaderClickFlipsTheOrderAndTheTextPicksTheColumn) {
    // Added in neither title nor location order, so both sort directions have to move rows. By
    // location, a, b, c carry Track 1, Track 9, Track 10.
    const std::pair<const char*, const char*> files[] = {
        {"b.mp3", "Track 9"}, {"c.mp3", "Track 10"}, {"a.mp3", "Track 1"}};
    for (const auto& [name, title] : files)
        AddFile(QString::fromLatin1(name), QStringLiteral("x"), true, QString::fromLatin1(title));
    SortState state;
    const auto titles = [&] {
        QStringList out;
        for (const FileItem& item : session.list.Items()) out << item.Title;
        return out;
    };
    SortOnHeaderClick(session, state, QStringLiteral("タイトル"));
    EXPECT_EQ(state.order, Qt::DescendingOrder) << "the first click flips the initial ascending order";
    // Titles compare character by character: "9" is greater than "1", and "Track 10" is greater
    // than its own prefix "Track 1".
    EXPECT_EQ(titles(), (QStringList{"Track 9", "Track 10", "Track 1"}));
    SortOnHeaderClick(session, state, QStringLiteral("タイトル"));
    EXPECT_EQ(titles(), (QStringList{"Track 1", "Track 10", "Track 9"})) << "text order, not numbers";
    // Choosing another column does not restart the order. The second click left it ascending, so
    // this third one flips it to descending.
    SortOnHeaderClick(session, state, QStringLiteral("場所"));
    EXPECT_EQ(state.column, FileItemList::ColLocation);
    EXPECT_EQ(titles(), (QStringList{"Track 10", "Track 9", "Track 1"})) << "descending by location";
    // An unknown header keeps the location column but still counts as a click, so the order flips
    // back to ascending.
    SortOnHeaderClick(session, state, QStringLiteral("no such header"));
    EXPECT_EQ(state.column, FileItemList::ColLocation);
    EXPECT_EQ(state.order, Qt::AscendingOrder);
}

// After a sort the guard must bring back the row being edited, not the row now at its old place,
// or the restored name goes into another item and, in automatic mode, onto its file.
TEST_F(ListViewRulesTest, TheCurrentItemFollowsItsRowThroughASort) {
    AddFile("b.mp3", "b");
    AddFile("a.mp3", "a");
    AddFile("c.mp3", "c");
    session.CurrentItem = 1;  // b
    session.LastGoodName = QStringLiteral("b");
    SortState state;
    SortOnHeaderClick(session, state, QStringLiteral("リネーム名"));  // descending: c b a
    SortOnHeaderClick(session, state, QStringLiteral("リネーム名"));  // ascending: a b c
    ASSERT_EQ(Item(2).RenameName, QStringLiteral("b"));
    // Row b went from place 1 to the middle of c b a and stayed there in a b c. A number left at 1
    // would now point to a.
    EXPECT_EQ(session.CurrentItem, 2);
    RefuseClick(session);
    EXPECT_EQ(session.list.FirstSelectedIndex(), 2);

    session.CurrentItem = 0;  // nothing shown: nothing to follow
    SortOnHeaderClick(session, state, QStringLiteral("リネーム名"));
    EXPECT_EQ(session.CurrentItem, 0);
}

TEST_F(ListViewRulesTest, ManualModeTakesAnyTextAndTouchesNoFile) {
    // The automatic mode is not switched on here, so a name with a question mark is stored and the
    // file keeps its name.
    const ItemIndex i = AddFile("a.mp3", "a");
    EXPECT_TRUE(EndInPlaceEdit(session, i, QStringLiteral("what?"), reporter));
    EXPECT_EQ(Item(i).RenameName, QStringLiteral("what?"));
    EXPECT_EQ(Names(), QStringList{"a.mp3"});
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ListViewRulesTest, AutomaticModeRefusesOrAppliesAtOnce) {
    session.settings.AutoUpdate = 1;
    session.settings.UpdateErrChk = 1;
    // Both rows start unchecked, so a check found later can only come from a failed apply.
    const ItemIndex i = AddFile("a.mp3", "a", false);
    AddFile("taken.mp3", "taken", false);
    struct Refusal {
        const char* text;
        const char* message;
    };
    // These two texts are turned down with a message of their own and leave the row unchecked for
    // the later test of the check mark.
    const Refusal refusals[] = {
        {"what?", "不正な文字が含まれているため適応できません"},
        {"", "リネーム名が入力されていないため適応できません"},
    };
    for (const Refusal& r : refusals) {
        // Earlier messages are dropped so that the size of one, and index 0, belong to this case.
        ui.boxes.clear();
        EXPECT_FALSE(EndInPlaceEdit(session, i, QString::fromLatin1(r.text), reporter));
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].prompt, QString::fromUtf8(r.message));
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("自動適応モード"));
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(Item(i).RenameName, QStringLiteral("a"));
    }

    // A name another file has: the apply step tells it, the row gets its old text back and a check.
    ui.boxes.clear();
    EXPECT_FALSE(EndInPlaceEdit(session, i, QStringLiteral("taken"), reporter));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt,
              Lines("リネーム名と同名のファイルが存在します", "ファイルに適応できませんでした"));
    EXPECT_EQ(Item(i).RenameName, QStringLiteral("a"));
    EXPECT_TRUE(Item(i).Checked);
    // The content still matches the file's own name, which shows that the refused rename did not
    // overwrite it.
    EXPECT_EQ(ContentOf("taken.mp3"), QByteArray("taken.mp3"));

    // A line feed is no invalid character, but the apply step refuses it as a name.
    ui.boxes.clear();
    EXPECT_FALSE(EndInPlaceEdit(session, i, QStringLiteral("two\nlines"), reporter));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt,
              Lines("リネーム名が無効 または 長すぎます", "ファイルに適応できませんでした"));

    // The earlier refusals leave the row usable. The edit supplies only "new", and the file keeps
    // its extension, giving new.mp3.
    EXPECT_TRUE(EndInPlaceEdit(session, i, QStringLiteral("new"), reporter));
    EXPECT_EQ(Item(i).Location, PathOf("new.mp3"));
    EXPECT_EQ(view.selectedMedia, PathOf("new.mp3")) << "the renamed file is the player's selection";
    EXPECT_EQ(Names(), (QStringList{"new.mp3", "taken.mp3"}));
}

TEST_F(ListViewRulesTest, DropAddsFilesAndFoldersAndNeverClearsTheList) {
    // This setting asks for the list to be emptied on loading, so "kept.mp3" surviving the drop
    // shows that a drop overrides it.
    session.settings.LoadRemove = 1;
    session.settings.LoadChk = 1;
    AddFile("kept.mp3", "kept");
    // The folder must exist before the loop, because opening a file for writing does not create
    // its parent folder.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    for (const char* name : {"sub/x.mp3", "one.mp3", "two.mid"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    DropPaths(session, {dir.filePath("sub"), PathOf("one.mp3"), PathOf("two.mid")}, reporter);
    QStringList locations;
    for (const FileItem& item : session.list.Items()) locations << item.Location;
    // New rows follow the old one in the order of the dropped paths, with the folder's file
    // standing where the folder was.
    EXPECT_EQ(locations, (QStringList{PathOf("kept.mp3"), dir.filePath("sub/x.mp3"), PathOf("one.mp3"),
                                      PathOf("two.mid")}));
    EXPECT_EQ(session.settings.LoadRemove, 1) << "the setting itself never changes";
    // The dropped folder becomes the stored directory, with a slash at its end, and the single
    // files dropped after it do not replace it.
    EXPECT_EQ(session.settings.DirPath, dir.filePath("sub") + QLatin1Char('/'));
    EXPECT_TRUE(ui.boxes.empty());

    // A path with an embedded null character cannot name a file, which gives EINVAL. The second
    // path is already in the list and adds no message, so one box is expected.
    DropPaths(session, {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), PathOf("kept.mp3")},
              reporter);
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The system's error text differs between platforms and locales, so the expected prompt is
    // built from strerror instead of being written out.
    EXPECT_EQ(ui.boxes[0].prompt, QString::number(EINVAL) + QLatin1Char(' ') +
                                      QString::fromLocal8Bit(std::strerror(EINVAL)) +
                                      QStringLiteral("\r\nファイルが読み込めません"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ファイル読み込み"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Critical);
}

}  // namespace
}  // namespace saffrel::test
