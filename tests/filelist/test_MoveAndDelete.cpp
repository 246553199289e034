// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "RenameFixture.h"
#include "core/MessageTexts.h"
#include "core/basFileControl.h"
#include "filelist/MoveAndDelete.h"
#include "platform/SystemError.h"

namespace saffrel::test {
namespace {

class MoveTest : public RenameFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(destination.isValid());
        session.settings.MovePath = QStringLiteral("/start/here");
    }
    void Answer(const QString& folder) { view.folderAnswers.push_back(folder); }
    QStringList DestinationNames() const { return QDir(destination.path()).entryList(QDir::Files); }
    QString Target(const QString& name) const { return destination.filePath(name); }
    QStringList Locations() const {
        QStringList out;
        for (const FileItem& item : session.list.Items()) out << item.Location;
        return out;
    }

    QTemporaryDir destination;
};

TEST_F(MoveTest, CancelledDialogChangesNothingAndEmptiesMovePath) {
    AddFile("a.mp3", "a");
    Select(1);
    MoveSelectedFile(session, reporter);
    MoveItemFiles(session, true, reporter);
    EXPECT_EQ(view.folderDialogTitles.front(), QStringLiteral("ファイルの移動先フォルダを選択してください"));
    EXPECT_EQ(view.folderDialogInitial.front(), QStringLiteral("/start/here"));
    EXPECT_EQ(view.folderDialogInitial.back(), QString()) << "the next dialog starts without a folder";
    EXPECT_TRUE(session.settings.MovePath.isEmpty());
    EXPECT_EQ(Names(), QStringList{"a.mp3"});
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MoveTest, SelectedFileMovesAndItsRowFollowsRemainList) {
    for (qint16 remain : {1, 0}) {
        session.list.RemoveAll();
        session.settings.RemainList = remain;
        const ItemIndex i = AddFile(QStringLiteral("s%1.mp3").arg(remain), "s");
        Select(i);
        Answer(destination.path());
        ui.boxes.clear();
        MoveSelectedFile(session, reporter);
        EXPECT_EQ(session.settings.MovePath, destination.path() + QLatin1Char('/'));
        EXPECT_TRUE(QFile::exists(Target(QStringLiteral("s%1.mp3").arg(remain))));
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].prompt,
                  destination.path() + QStringLiteral("/\r\n\r\nファイルの移動が完了しました"));
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ファイル移動"));
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
        if (remain == 1) {
            EXPECT_EQ(Item(i).Location, Target(QStringLiteral("s1.mp3")));
            EXPECT_EQ(view.details.FileName, Target(QStringLiteral("s1.mp3")));
        } else {
            EXPECT_EQ(session.list.Count(), 0);
            EXPECT_EQ(view.details.FileInfo, QStringLiteral("サイズ： --- バイト / 種類： ---"));
        }
        EXPECT_EQ(view.releasedPaths.back(), PathOf(QStringLiteral("s%1.mp3").arg(remain)))
            << "released first";
    }
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(MoveTest, BatchMovesCheckedOrAllAndCountsThem) {
    AddFile("1.mp3", "1", true);
    AddFile("2.mp3", "2", false);
    AddFile("3.mp3", "3", true);
    Answer(destination.path() + QLatin1Char('/'));
    MoveItemFiles(session, false, reporter);
    EXPECT_EQ(DestinationNames(), (QStringList{"1.mp3", "3.mp3"}));
    EXPECT_EQ(Locations(), (QStringList{Target("1.mp3"), PathOf("2.mp3"), Target("3.mp3")}));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt,
              destination.path() + QStringLiteral("/\r\n\r\n2 個のファイルの移動が完了しました"));

    session.settings.RemainList = 0;
    Answer(destination.path());
    QFile::remove(Target("1.mp3"));
    QFile::remove(Target("3.mp3"));
    for (ItemIndex i = 1; i <= 3; ++i)
        session.list.Modify(i, [&](FileItem& item) { item.Location = PathOf(FileName(item.Location)); });
    QFile(PathOf("1.mp3")).open(QIODevice::WriteOnly);
    QFile(PathOf("3.mp3")).open(QIODevice::WriteOnly);
    MoveItemFiles(session, true, reporter);
    EXPECT_EQ(session.list.Count(), 0);
    EXPECT_EQ(DestinationNames(), (QStringList{"1.mp3", "2.mp3", "3.mp3"}));
    EXPECT_EQ(ui.boxes.back().prompt,
              destination.path() + QStringLiteral("/\r\n\r\n3 個のファイルの移動が完了しました"));
    EXPECT_EQ(view.panels[3], QStringLiteral("アイテム数：  0"));
}

TEST_F(MoveTest, SameNameAtTheDestinationStopsTheBatchAtThatItemInWalkOrder) {
    struct Case {
        qint16 remain;
        QStringList movedNames;  // what arrived at the destination besides the blocker
        QStringList rowsLeft;    // the file names of the rows that stayed
    };
    const Case cases[] = {
        // First to last: the first moves, the second fails, the third is never tried.
        {1, {"1.mp3"}, {"1.mp3", "2.mp3", "3.mp3"}},
        // Last to first: the third moves and leaves, then the second fails.
        {0, {"3.mp3"}, {"1.mp3", "2.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remain);
        for (const QString& name : Names()) QFile::remove(PathOf(name));
        for (const QString& name : DestinationNames()) QFile::remove(Target(name));
        session.list.RemoveAll();
        ui.boxes.clear();
        session.settings.RemainList = c.remain;
        AddFile("1.mp3", "1");
        AddFile("2.mp3", "2");
        AddFile("3.mp3", "3");
        QFile blocker(Target("2.mp3"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("theirs");
        blocker.close();
        Answer(destination.path());
        MoveItemFiles(session, false, reporter);

        ASSERT_EQ(ui.boxes.size(), 1u) << "no completion message";
        EXPECT_EQ(ui.boxes[0].prompt,
                  Lines("移動先に同名のファイルがあります", "ファイルが移動できませんでした"));
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
        QStringList arrived = DestinationNames();
        arrived.removeOne("2.mp3");
        EXPECT_EQ(arrived, c.movedNames);
        QFile theirs(Target("2.mp3"));
        ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
        EXPECT_EQ(theirs.readAll(), QByteArray("theirs"));
        EXPECT_TRUE(QFile::exists(PathOf("2.mp3")));
        QStringList rows;
        for (const FileItem& item : session.list.Items()) rows << FileName(item.Location);
        EXPECT_EQ(rows, c.rowsLeft);
        const ItemIndex failing = 2;
        EXPECT_EQ(session.list.FirstSelectedIndex(), failing);
        EXPECT_EQ(session.CurrentItem, failing);
        EXPECT_EQ(view.details.FileName, PathOf("2.mp3"));
    }
}

TEST(MoveErrorClasses, FromErrno) {
    const std::pair<int, FileErrorClass> moves[] = {
        {EEXIST, FileErrorClass::SameName}, {EACCES, FileErrorClass::NoAccess},
        {EPERM, FileErrorClass::NoAccess},  {EROFS, FileErrorClass::NoAccess},
        {EBUSY, FileErrorClass::NoAccess},  {ETXTBSY, FileErrorClass::NoAccess},
        {ENOSPC, FileErrorClass::Other},    {EIO, FileErrorClass::Other},
    };
    for (const auto& [error, kind] : moves) EXPECT_EQ(MoveErrorClass(error), kind) << error;
    EXPECT_EQ(DeleteErrorClass(EEXIST), FileErrorClass::Other);
    EXPECT_EQ(DeleteErrorClass(EROFS), FileErrorClass::NoAccess);
    const MessageText other = ComposeMessage(MoveFailed{FileErrorClass::Other, ENOSPC});
    EXPECT_EQ(other.prompt, QString::number(ENOSPC) + QLatin1Char(' ') + SystemErrorText(ENOSPC) +
                                QStringLiteral("\r\nファイルが移動できませんでした"));
    EXPECT_EQ(other.icon, MsgIcon::Critical);
    EXPECT_EQ(ComposeMessage(MoveFailed{FileErrorClass::NoAccess, EACCES}).prompt,
              QStringLiteral("移動先にアクセスできません\r\nファイルが移動できませんでした"));
}

class DeleteTest : public RenameFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(trashHome.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(trashHome.path()));
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
    QTemporaryDir trashHome;
};

TEST_F(DeleteTest, ForGoodAsksOnlyAsDelCompMsgSays) {
    session.settings.DeltoTrashBox = false;
    session.LastGoodName = QStringLiteral("kept until a delete");
    const ItemIndex a = AddFile("a.mp3", "a");
    Select(a);
    ui.Answer(MsgAnswer::No);
    DeleteSelectedFile(session, reporter);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt,
              PathOf("a.mp3") + QStringLiteral("\r\n\r\nこのファイルを完全に削除してもよろしいですか"));
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ファイル削除"));
    EXPECT_EQ(Names(), QStringList{"a.mp3"});
    EXPECT_TRUE(view.releasedPaths.empty()) << "declined before the player was touched";

    ui.Answer(MsgAnswer::Yes);
    session.settings.Msgbox = 1;  // the general switch does not suppress this question
    DeleteSelectedFile(session, reporter);
    EXPECT_EQ(ui.boxes.size(), 2u);
    EXPECT_TRUE(Names().isEmpty());
    EXPECT_EQ(session.list.Count(), 0);
    EXPECT_TRUE(session.LastGoodName.isEmpty());
    EXPECT_EQ(view.releasedPaths, std::vector<QString>{PathOf("a.mp3")});

    session.settings.DelCompMsg = 0;
    session.settings.Msgbox = 0;
    const ItemIndex b = AddFile("b.mp3", "b");
    Select(b);
    DeleteSelectedFile(session, reporter);
    EXPECT_EQ(ui.boxes.size(), 2u) << "deleted at once";
    EXPECT_TRUE(Names().isEmpty());
    EXPECT_EQ(view.panels[3], QStringLiteral("アイテム数：  0"));
}

TEST_F(DeleteTest, ForGoodFailureKeepsTheItem) {
    session.settings.DeltoTrashBox = false;
    session.settings.DelCompMsg = 0;
    const ItemIndex gone = AddFile("gone.mp3", "gone");
    QFile::remove(PathOf("gone.mp3"));
    Select(gone);
    DeleteSelectedFile(session, reporter);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt, ErrnoText(ENOENT) + QStringLiteral("\r\n削除時にエラーが発生しました"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(session.list.Count(), 1);
}

TEST_F(DeleteTest, TrashTakesOrdinaryFilesAndRefusesHiddenOnes) {
    const ItemIndex hidden = AddFile(".hidden.mp3", ".hidden");
    Select(hidden);
    DeleteSelectedFile(session, reporter);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt, QStringLiteral("ファイルが削除できません"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(session.list.Count(), 1);

    session.list.RemoveAll();
    const ItemIndex a = AddFile("a.mp3", "a");
    Select(a);
    DeleteSelectedFile(session, reporter);
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(Names(), QStringList{".hidden.mp3"});
    EXPECT_EQ(session.list.Count(), 0);
    EXPECT_TRUE(QFile::exists(trashHome.filePath(QStringLiteral("Trash/files/a.mp3"))));
    EXPECT_EQ(RecycleFile(PathOf("missing.mp3")).code, 1026);
}

TEST_F(DeleteTest, RemovingAndCheckingNeverTouchFiles) {
    AddFile("1.mp3", "1", true);
    AddFile("2.mp3", "2", false);
    AddFile("3.mp3", "3", false);
    view.details.AlterTitle = QStringLiteral("3");
    view.details.AlterTitleEnabled = true;
    RemoveUncheckedItems(session);
    EXPECT_EQ(session.list.Count(), 1);
    EXPECT_FALSE(view.details.AlterTitleEnabled) << "the shown item left the list";
    EXPECT_EQ(view.releasedPaths, (std::vector<QString>{PathOf("3.mp3"), PathOf("2.mp3")}))
        << "last to first";

    AddFile("4.mp3", "4", false);
    InvertChecks(session);
    EXPECT_FALSE(Item(1).Checked);
    EXPECT_TRUE(Item(2).Checked);
    InvertChecks(session);
    InvertChecks(session);
    EXPECT_FALSE(Item(1).Checked);
    CheckAllItems(session);
    EXPECT_EQ(view.panels[2], QStringLiteral("チェック数： 2"));
    UncheckAllItems(session);
    EXPECT_EQ(view.panels[2], QStringLiteral("チェック数： 0"));
    RemoveUncheckedItems(session);
    EXPECT_EQ(session.list.Count(), 0) << "every item unchecked empties the list";

    const ItemIndex five = AddFile("5.mp3", "5");
    Select(five);
    RemoveSelectedItem(session);
    EXPECT_EQ(session.list.Count(), 0);
    EXPECT_EQ(view.releasedPaths.back(), PathOf("5.mp3"));
    EXPECT_EQ(Names(), (QStringList{"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"}));
}

}  // namespace
}  // namespace saffrel::test
