// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "RenameFixture.h"
#include "core/MessageTexts.h"
#include "core/basFileControl.h"
#include "filelist/ListCommands.h"
#include "filelist/MoveAndDelete.h"
#include "platform/DesktopTrash.h"
#include "platform/SystemError.h"
#include "support/ScopedWorkingFolder.h"

namespace saffrel::test {
namespace {

// Runs the move and delete commands on real files in temporary folders. The fixture tests add
// files with their rows, select or check them, queue the answers the dialogs will give, call a
// command, and then compare disk, rows, message boxes and what the fake view recorded. A folder
// answer has to be queued before the move that uses it. The delete tests redirect the trash
// through environment variables, so these must be set before the command runs. The two tests
// without a fixture check how errno values are classed and which paths count as lying in a trash.
class MoveTest : public RenameFixture {
  protected:
    // MovePath starts with a value that differs from both the empty string and the destination, so
    // a test can tell which folder a dialog was opened with and whether a command changed it.
    void SetUp() override {
        ASSERT_TRUE(destination.isValid());
        session.settings.MovePath = QStringLiteral("/start/here");
    }
    // Queues the result of one folder dialog. With nothing queued the dialog counts as cancelled,
    // which the first test below relies on.
    void Answer(const QString& folder) { view.folderAnswers.push_back(folder); }
    // QDir sorts by name unless told otherwise, so the result does not depend on the order in
    // which files arrived. Hidden files are left out.
    QStringList DestinationNames() const { return QDir(destination.path()).entryList(QDir::Files); }
    QString Target(const QString& name) const { return destination.filePath(name); }
    // Keeps the order of the rows, so a comparison checks both where each item points and that no
    // row changed its place.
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
    // No folder is queued, so both dialogs are cancelled. The first opens with the MovePath from
    // SetUp and its cancellation clears that setting, which is why the second one opens with an
    // empty folder.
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
    // With RemainList 1 the row stays and takes the new path; with 0 the row leaves the list once
    // its file has moved. The file name carries the value, so the second round does not meet the
    // first round's file at the destination.
    for (qint16 remain : {1, 0}) {
        session.list.RemoveAll();
        session.settings.RemainList = remain;
        const ItemIndex i = AddFile(QStringLiteral("s%1.mp3").arg(remain), "s");
        Select(i);
        Answer(destination.path());
        ui.boxes.clear();
        MoveSelectedFile(session, reporter);
        // The answer had no trailing slash, but the stored folder has one. The completion message
        // is built on the same form.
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
            // With the moved row gone nothing is shown any more, so the details fall back to their
            // placeholder text.
            EXPECT_EQ(view.details.FileInfo, QStringLiteral("サイズ： --- バイト / 種類： ---"));
        }
        // The view is handed the path from before the move, in both rounds, because that is the
        // file it may still hold open.
        EXPECT_EQ(view.releasedPaths.back(), PathOf(QStringLiteral("s%1.mp3").arg(remain)))
            << "released first";
    }
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(MoveTest, BatchMovesCheckedOrAllAndCountsThem) {
    // The third argument of AddFile is the check mark. Item 2 is unchecked, so a batch limited to
    // checked items has to pass over it.
    AddFile("1.mp3", "1", true);
    AddFile("2.mp3", "2", false);
    AddFile("3.mp3", "3", true);
    // This answer already ends in a slash, and the message expected below still shows just one:
    // the slash is added only where it is missing.
    Answer(destination.path() + QLatin1Char('/'));
    MoveItemFiles(session, false, reporter);
    EXPECT_EQ(DestinationNames(), (QStringList{"1.mp3", "3.mp3"}));
    EXPECT_EQ(Locations(), (QStringList{Target("1.mp3"), PathOf("2.mp3"), Target("3.mp3")}));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt,
              destination.path() + QStringLiteral("/\r\n\r\n2 個のファイルの移動が完了しました"));

    // Second round, now with RemainList 0. The two files moved before are deleted at the
    // destination, since a file of the same name there would stop the batch, and then the rows and
    // the source files are put back.
    session.settings.RemainList = 0;
    Answer(destination.path());
    QFile::remove(Target("1.mp3"));
    QFile::remove(Target("3.mp3"));
    // Rebuilds each Location from its file name and the source folder. Item 2 stayed there, so its
    // path comes out unchanged.
    for (ItemIndex i = 1; i <= 3; ++i)
        session.list.Modify(i, [&](FileItem& item) { item.Location = PathOf(FileName(item.Location)); });
    // The temporary QFile creates an empty file and closes it at the end of the statement. Only
    // its existence matters here, not its content.
    QFile(PathOf("1.mp3")).open(QIODevice::WriteOnly);
    QFile(PathOf("3.mp3")).open(QIODevice::WriteOnly);
    // The true flag takes every item whatever its check mark, so the unchecked item 2 moves too:
    // three files are counted and no row is left.
    MoveItemFiles(session, true, reporter);
    EXPECT_EQ(session.list.Count(), 0);
    EXPECT_EQ(DestinationNames(), (QStringList{"1.mp3", "2.mp3", "3.mp3"}));
    EXPECT_EQ(ui.boxes.back().prompt,
              destination.path() + QStringLiteral("/\r\n\r\n3 個のファイルの移動が完了しました"));
    EXPECT_EQ(view.panels[3], QStringLiteral("アイテム数：  0"));
}

// The folder the files already are in moves nothing: every item stays where and as it was, and
// only the files that really moved are counted.
TEST_F(MoveTest, AMoveIntoTheFilesOwnFolderMovesNothingAndIsNotCounted) {
    // One row for each mix of RemainList, command and a file that really has to move. The zero
    // count appears for the single command too, although a single move that succeeds reports its
    // completion without a number.
    const struct {
        qint16 remain;
        bool single;
        bool oneElsewhere;  // a third checked file lies in another folder and does move
        const char* last;   // the completion box's last line
    } cases[] = {
        {0, true, false, "0 個のファイルの移動が完了しました"},
        {1, true, false, "0 個のファイルの移動が完了しました"},
        {0, false, false, "0 個のファイルの移動が完了しました"},
        {1, false, false, "0 個のファイルの移動が完了しました"},
        {0, false, true, "1 個のファイルの移動が完了しました"},
        {1, false, true, "1 個のファイルの移動が完了しました"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "RemainList " << c.remain << (c.single ? " single" : " batch")
                                        << (c.oneElsewhere ? " one elsewhere" : ""));
        session.list.RemoveAll();
        ui.boxes.clear();
        session.settings.RemainList = c.remain;
        AddFile("a.mp3", "a");
        AddFile("b.mp3", "b");
        if (c.oneElsewhere) {
            // The third file is created beside the others so that it gets a row, then it is
            // renamed into the other folder and its row is pointed there. Moving to the fixture's
            // folder therefore brings back this one file and leaves a and b alone.
            const QString other = Target(QStringLiteral("c.mp3"));
            AddFile("c.mp3", "c");
            ASSERT_TRUE(QFile::rename(PathOf("c.mp3"), other));
            session.list.Modify(3, [&](FileItem& item) { item.Location = other; });
        }
        Select(1);
        // The chosen folder is the one that already holds a.mp3 and b.mp3.
        Answer(dir.path());
        if (c.single)
            MoveSelectedFile(session, reporter);
        else
            MoveItemFiles(session, false, reporter);
        // Rows a and b stay even with RemainList 0, because a row leaves only when its file has
        // moved. Row c did move: with 1 it follows to the new path, with 0 it is gone.
        QStringList expected{PathOf("a.mp3"), PathOf("b.mp3")};
        if (c.oneElsewhere && c.remain == 1) expected << PathOf("c.mp3");
        EXPECT_EQ(Locations(), expected);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].prompt, dir.path() + QStringLiteral("/\r\n\r\n") + QString::fromUtf8(c.last));
        EXPECT_TRUE(QFile::exists(PathOf("a.mp3")));
        EXPECT_TRUE(QFile::exists(PathOf("b.mp3")));
        // Takes the returned file away, so the next case starts with only a and b in the folder.
        if (c.oneElsewhere) QFile::remove(PathOf("c.mp3"));
    }
}

TEST_F(MoveTest, SameNameAtTheDestinationStopsTheBatchAtThatItemInWalkOrder) {
    // RemainList also sets the direction of the walk. When rows are removed the batch runs from
    // last to first, so a removal does not shift the numbers of the rows still to come.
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
        // Both folders are emptied before each case, or files left by the previous one would block
        // the moves or show up among the arrivals.
        for (const QString& name : Names()) QFile::remove(PathOf(name));
        for (const QString& name : DestinationNames()) QFile::remove(Target(name));
        session.list.RemoveAll();
        ui.boxes.clear();
        session.settings.RemainList = c.remain;
        AddFile("1.mp3", "1");
        AddFile("2.mp3", "2");
        AddFile("3.mp3", "3");
        // Occupies the name of item 2 at the destination. Its content differs from what the test
        // files hold, so reading it back later proves that the move did not overwrite it.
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
        // Without the blocker's own name, the listing holds just what the batch moved before it
        // stopped.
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
        // The failing item is number 2 in both directions: with RemainList 0 only row 3 has been
        // removed, which lies behind it. The batch selects this row and shows its details, so the
        // user sees where it stopped.
        const ItemIndex failing = 2;
        EXPECT_EQ(session.list.FirstSelectedIndex(), failing);
        EXPECT_EQ(session.CurrentItem, failing);
        EXPECT_EQ(view.details.FileName, PathOf("2.mp3"));
    }
}

TEST(MoveErrorClasses, FromErrno) {
    // Pairs each errno with the class a move gives it. The class picks the message, so an errno
    // put in another class changes what the user reads.
    const std::pair<int, FileErrorClass> moves[] = {
        {EEXIST, FileErrorClass::SameName}, {EACCES, FileErrorClass::NoAccess},
        {EPERM, FileErrorClass::NoAccess},  {EROFS, FileErrorClass::NoAccess},
        {EBUSY, FileErrorClass::NoAccess},  {ETXTBSY, FileErrorClass::NoAccess},
        {ENOSPC, FileErrorClass::Other},    {EIO, FileErrorClass::Other},
    };
    for (const auto& [error, kind] : moves) EXPECT_EQ(MoveErrorClass(error), kind) << error;
    // An existing target matters only to a move, so a delete puts EEXIST among the other errors. A
    // read-only file system counts as missing access for both.
    EXPECT_EQ(DeleteErrorClass(EEXIST), FileErrorClass::Other);
    EXPECT_EQ(DeleteErrorClass(EROFS), FileErrorClass::NoAccess);
    // An error of the class Other shows its number and the system's text, then the fixed line; on
    // Linux the prompt for ENOSPC starts with "28 ". The NoAccess message below leaves the number
    // out.
    const MessageText other = ComposeMessage(MoveFailed{FileErrorClass::Other, ENOSPC});
    EXPECT_EQ(other.prompt, QString::number(ENOSPC) + QLatin1Char(' ') + SystemErrorText(ENOSPC) +
                                QStringLiteral("\r\nファイルが移動できませんでした"));
    EXPECT_EQ(other.icon, MsgIcon::Critical);
    EXPECT_EQ(ComposeMessage(MoveFailed{FileErrorClass::NoAccess, EACCES}).prompt,
              QStringLiteral("移動先にアクセスできません\r\nファイルが移動できませんでした"));
}

class DeleteTest : public RenameFixture {
  protected:
    // The trash is looked up through XDG_DATA_HOME, so it has to point into the temporary folder
    // before a delete runs; otherwise the files would land in the trash of whoever runs the tests.
    void SetUp() override {
        ASSERT_TRUE(trashHome.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(trashHome.path()));
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
    QTemporaryDir trashHome;
};

TEST_F(DeleteTest, ForGoodAsksOnlyAsDelCompMsgSays) {
    session.settings.DeltoTrashBox = false;
    // Given a value beforehand, so the check after the confirmed delete can show that the delete
    // cleared it.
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
    // Exactly one release in total: the declined attempt added none and the confirmed one added
    // the path once.
    EXPECT_EQ(view.releasedPaths, std::vector<QString>{PathOf("a.mp3")});

    // With DelCompMsg 0 no question is put, even though Msgbox is back at 0. The count of boxes
    // therefore stays at the two from the earlier questions.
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
    // The file disappears behind the list's back, so the delete fails with ENOENT. The row must
    // survive, because a row leaves only after a delete that succeeded.
    QFile::remove(PathOf("gone.mp3"));
    Select(gone);
    DeleteSelectedFile(session, reporter);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt, ErrnoText(ENOENT) + QStringLiteral("\r\n削除時にエラーが発生しました"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(session.list.Count(), 1);
}

TEST_F(DeleteTest, TrashTakesOrdinaryFilesAndRefusesHiddenOnes) {
    // DeltoTrashBox keeps its default here, which sends the file to the trash. A name starting
    // with a dot is refused with a message, and both the file and its row stay.
    const ItemIndex hidden = AddFile(".hidden.mp3", ".hidden");
    Select(hidden);
    DeleteSelectedFile(session, reporter);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt, QStringLiteral("ファイルが削除できません"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(session.list.Count(), 1);

    // Drops the row only. The hidden file remains on disk, which is why it is still the one name
    // expected further down.
    session.list.RemoveAll();
    const ItemIndex a = AddFile("a.mp3", "a");
    Select(a);
    DeleteSelectedFile(session, reporter);
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(Names(), QStringList{".hidden.mp3"});
    EXPECT_EQ(session.list.Count(), 0);
    EXPECT_TRUE(QFile::exists(trashHome.filePath(QStringLiteral("Trash/files/a.mp3"))));
    EXPECT_EQ(RecycleFile(PathOf("missing.mp3"), session.fs).code, 1026);
}

// The mask drops the file type and keeps the permission bits together with setuid, setgid and
// sticky: st_mode 040700 gives 0700. A failed stat gives -1, which equals no expected mode.
int ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

TEST_F(DeleteTest, AHomeWithoutADataFolderGetsAPrivateTrashAndTheWorkingFolderStaysClean) {
    // Without this variable the data folder is derived from HOME, which is pointed at a new and
    // empty folder below.
    qunsetenv("XDG_DATA_HOME");
    const QByteArray home = QFile::encodeName(trashHome.filePath(QStringLiteral("home")));
    ASSERT_EQ(::mkdir(home.constData(), 0755), 0);
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home);
    // Puts HOME back from a destructor, because a failing ASSERT returns from the test early and
    // would skip a plain statement at its end.
    struct RestoreHome {
        QByteArray value;
        ~RestoreHome() { qputenv("HOME", value); }
    } restore{oldHome};
    // Makes an empty folder the current one, so anything a delete writes relative to the working
    // folder can be noticed.
    ScopedWorkingFolder working(trashHome.path(), "working");
    ASSERT_TRUE(working.entered());

    const ItemIndex a = AddFile("a.mp3", "a");
    AddFile("target.mp3", "target");
    ASSERT_TRUE(QFile::link(PathOf("target.mp3"), PathOf("link.mp3")));
    Select(a);
    DeleteSelectedFile(session, reporter);
    EXPECT_TRUE(ui.boxes.empty());
    const QString trash = QString::fromLocal8Bit(home) + QStringLiteral("/.local/share/Trash");
    EXPECT_TRUE(QFile::exists(trash + QStringLiteral("/files/a.mp3")));
    EXPECT_TRUE(QFile::exists(trash + QStringLiteral("/info/a.mp3.trashinfo")));
    // All five folders were missing and are made by the delete. The home itself was created with
    // 0755, so 0700 shows that the new folders are closed to other users on purpose and do not
    // copy their parent.
    for (const QString& folder :
         {QStringLiteral("/.local"), QStringLiteral("/.local/share"), QStringLiteral("/.local/share/Trash"),
          QStringLiteral("/.local/share/Trash/files"), QStringLiteral("/.local/share/Trash/info")})
        EXPECT_EQ(ModeOf(QString::fromLocal8Bit(home) + folder), 0700) << folder.toStdString();
    EXPECT_TRUE(QDir(QString::fromLocal8Bit(working.path())).isEmpty());

    // A link goes to the trash itself; what it leads to stays where it is.
    FileItem link;
    // The item is put together by hand, because the link is already on disk and AddFile would
    // create a file of its own.
    link.Location = PathOf("link.mp3");
    link.Kind = QStringLiteral("MP3");
    session.list.Append(link);
    Select(session.list.Count());
    DeleteSelectedFile(session, reporter);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(QFileInfo(trash + QStringLiteral("/files/link.mp3")).isSymLink());
    EXPECT_EQ(Names(), QStringList{QStringLiteral("target.mp3")});
}

TEST_F(DeleteTest, AMoveThatMissesEveryTrashIsTakenBackAndReported) {
    qunsetenv("XDG_DATA_HOME");
    // No trash can be made in this home: its data folder's parent is a file.
    const QString home = trashHome.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    // A plain file named .local makes it impossible to create .local/share, so no trash folder can
    // come into being under this home.
    QFile blocker(home + QStringLiteral("/.local"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    struct RestoreHome {
        QByteArray value;
        ~RestoreHome() { qputenv("HOME", value); }
    } restore{oldHome};
    ScopedWorkingFolder working(trashHome.path(), "working");
    ASSERT_TRUE(working.entered());

    Select(AddFile("a.mp3", "a"));
    DeleteSelectedFile(session, reporter);
    // The file has to be back under its old name with its old bytes, which here are its own file
    // name, and its row has to stay. The single box reports the failure.
    EXPECT_EQ(Names(), QStringList{QStringLiteral("a.mp3")});
    EXPECT_EQ(ContentOf(QStringLiteral("a.mp3")), QByteArray("a.mp3"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt,
              QStringLiteral("削除時にエラーが発生しました\r\nこのファイルにアクセスできません"));
    EXPECT_EQ(session.list.Count(), 1);
    // A trash laid out relative to the working folder would show up here as files/a.mp3 and
    // info/a.mp3.trashinfo. Neither may remain after the file has been taken back.
    const QDir left(QString::fromLocal8Bit(working.path()));
    EXPECT_TRUE(left.entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(left.filePath(QStringLiteral("files/a.mp3"))));
    EXPECT_FALSE(QFile::exists(left.filePath(QStringLiteral("info/a.mp3.trashinfo"))));
}

TEST(IsInTrashFolder, OnlyTheFilesFolderOfATrash) {
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/home/u/.local/share");
    const QString uid = QString::number(::getuid());
    // Three forms are accepted: the trash below XDG_DATA_HOME, and .Trash-uid or .Trash/uid on
    // another volume. The id must match as a whole: for user 1000, .Trash-10000 is refused. The
    // info folder is refused as well, since the files themselves lie in files.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("/home/u/.local/share/Trash/files/a.mp3"), true},
        {QStringLiteral("/media/v/.Trash-") + uid + QStringLiteral("/files/a.mp3"), true},
        {QStringLiteral("/media/v/.Trash/") + uid + QStringLiteral("/files/a.mp3"), true},
        {QStringLiteral("/home/u/work/files/a.mp3"), false},  // the working folder
        {QStringLiteral("/home/u/.local/share/Trash/info/a.mp3"), false},
        {QStringLiteral("/other/Trash/files/a.mp3"), false},
        {QStringLiteral("/media/v/.Trash-") + uid + QStringLiteral("0/files/a.mp3"), false},
        {QStringLiteral("/media/v/.Trash/") + uid + QStringLiteral("/info/a.mp3"), false},
    };
    for (const auto& [path, inTrash] : cases) EXPECT_EQ(IsInTrashFolder(path), inTrash) << path.toStdString();
    // qgetenv returns an empty value for an unset variable too, so both cases end as unset.
    if (oldData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
}

TEST_F(DeleteTest, RemovingAndCheckingNeverTouchFiles) {
    AddFile("1.mp3", "1", true);
    AddFile("2.mp3", "2", false);
    AddFile("3.mp3", "3", false);
    // Sets the details up as if item 3 were being shown with its title open for editing, so its
    // removal has something to reset.
    view.details.AlterTitle = QStringLiteral("3");
    view.details.AlterTitleEnabled = true;
    RemoveUncheckedItems(session);
    EXPECT_EQ(session.list.Count(), 1);
    EXPECT_FALSE(view.details.AlterTitleEnabled) << "the shown item left the list";
    EXPECT_EQ(view.releasedPaths, (std::vector<QString>{PathOf("3.mp3"), PathOf("2.mp3")}))
        << "last to first";

    AddFile("4.mp3", "4", false);
    // Item 1 was checked and item 4, now in row 2, was not, so both marks flip. The two further
    // inversions cancel each other out, which leaves item 1 unchecked.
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
    // Every row has left the list by now, yet all five files are still on disk: these commands
    // change the list and not the folder.
    EXPECT_EQ(Names(), (QStringList{"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"}));
}

}  // namespace
}  // namespace saffrel::test
