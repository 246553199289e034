// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <algorithm>

#include "HistoryFixture.h"
#include "core/MessageTexts.h"
#include "filelist/DetailText.h"
#include "filelist/ListCommands.h"
#include "filelist/ListViewRules.h"
#include "filelist/MoveAndDelete.h"
#include "history/HistoryUndo.h"
#include "support/ModelFileSystem.h"
#include "support/ScratchMount.h"

namespace saffrel::test {
namespace {

// Undo seen from both ends: CmdUndoBatch is checked through the boxes it shows, UndoBatch through
// the steps and summary it returns. Both work on batches that the real commands have journaled,
// except where a test writes the rows itself.
class UndoTest : public HistoryFixture {
  protected:
    // Sets the new name and applies it to item i alone, counted from 1. The item is selected first
    // because CmdApplyThis is given no index. Each call leaves a batch of its own, which the tests
    // about the order of batches rely on.
    void Rename(ItemIndex i, const char* name) {
        session.list.SetRenameName(i, QString::fromLatin1(name));
        session.list.SelectOnly(i);
        CmdApplyThis(session, reporter);
    }
    // Needs at least one box to have been shown, since back() on an empty list is undefined.
    const RecordedBox& LastBox() const { return ui.boxes.back(); }
    // WriteOnly empties an existing file, so this also stands in for another program taking over a
    // name.
    void WriteFile(const QString& path, const QByteArray& content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(content);
    }
};

TEST_F(UndoTest, TheLastChangeGoesBackFirstAndTheListedItemGetsItsOldName) {
    // With this on, ending an in-place edit renames the file at once, without a separate apply
    // command.
    session.settings.AutoUpdate = 1;
    AddFile("a.mp3", "a");
    ShowDetails(session, 1);
    session.list.SelectOnly(1);
    // Both edits, a to x and x to y, land in one batch, so a single undo has to walk back through
    // x.
    ASSERT_TRUE(EndInPlaceEdit(session, 1, QStringLiteral("x"), reporter));
    ASSERT_TRUE(EndInPlaceEdit(session, 1, QStringLiteral("y"), reporter));
    ClearDetails(session);
    ShowDetails(session, 1);
    const BatchId batch = Newest().id;

    ui.Answer(MsgAnswer::No);
    CmdUndoBatch(session, batch, reporter);
    EXPECT_EQ(ui.boxes.back().prompt, Lines("選択された変更を元に戻します", "実行しますか"));
    EXPECT_EQ(ui.boxes.back().title, kHistoryTitle);
    EXPECT_EQ(Names(), QStringList{"y.mp3"}) << "answered No";

    // Each reversal is written ahead as the changes were.
    std::vector<std::vector<int>> statesSeen;
    // The hook reads the journal at the moment of each file change, giving one row of states per
    // reversal. That is how the test sees what a run killed at that point would leave behind.
    fs.onChange = [&] {
        statesSeen.emplace_back();
        for (const auto& row : Rows(QStringLiteral("SELECT state FROM changes ORDER BY id")))
            statesSeen.back().push_back(row[0].toInt());
    };
    // The refused attempt left the batch as it was, so the same id can be undone now.
    CmdUndoBatch(session, batch, reporter);
    fs.onChange = nullptr;
    EXPECT_EQ(Names(), QStringList{"a.mp3"});
    EXPECT_EQ(ContentOf("a.mp3"), QByteArray("a.mp3"));
    ASSERT_EQ(statesSeen.size(), 2u) << "y back to x, then x back to a";
    EXPECT_EQ(statesSeen[0], (std::vector<int>{4, 4})) << "both marked before the first reversal";
    // Index 0 is the first edit, a to x, which goes back last and must still be marked here. The
    // other change has been reversed by now, and its state at this moment is left open.
    EXPECT_EQ(statesSeen[1].at(0), 4);
    EXPECT_EQ(LastBox().prompt, QStringLiteral("2 個の変更を元に戻しました"));
    EXPECT_EQ(LastBox().icon, MsgIcon::Information);
    EXPECT_EQ(LastBox().title, kHistoryTitle);

    // The list, the proposed name and the details shown for the item all have to follow the file,
    // or the next command would act on a path that is gone.
    EXPECT_EQ(Item(1).Location, PathOf("a.mp3"));
    EXPECT_EQ(Item(1).RenameName, QStringLiteral("a"));
    EXPECT_EQ(view.details.FileName, PathOf("a.mp3"));
    EXPECT_EQ(view.details.AlterTitle, QStringLiteral("a"));
    const BatchRecord after = *Journal().Batch(batch);
    EXPECT_EQ(after.undone, 2);
    EXPECT_EQ(after.undoable, 0);
    EXPECT_EQ(BatchUndoLabel(after), QStringLiteral("元に戻しました"));
    EXPECT_FALSE(Journal().LastUndoableBatch());
}

// The renames differ only in letter case, and b.mp3 later exists beside B.mp3, so the test folder
// must be on a file system that tells case apart.
TEST_F(UndoTest, ConflictsAreNamedPerFileAndSkippedTheRestGoesBack) {
    session.settings.Msgbox = 1;
    AddFile("a.mp3", "A");
    AddFile("b.mp3", "B");
    AddFile("c.mp3", "C");
    CmdApplyAll(session, reporter);
    const BatchId batch = Newest().id;
    WriteFile(PathOf("b.mp3"), "theirs");  // another program took an old name
    QFile::remove(PathOf("C.mp3"));        // and removed a renamed file

    CmdUndoBatch(session, batch, reporter);
    EXPECT_EQ(Names(), (QStringList{"B.mp3", "a.mp3", "b.mp3"}));
    EXPECT_EQ(ContentOf("b.mp3"), QByteArray("theirs")) << "never replaced";
    // Conflicts are listed in the order of undoing, last change first: C.mp3 comes before B.mp3,
    // and a.mp3 is the one that went back.
    EXPECT_EQ(LastBox().prompt,
              QStringLiteral("1 個の変更を元に戻しました\r\n次の 2 個のファイルは元に戻せませんでした\r\n") +
                  PathOf("C.mp3") + QStringLiteral(" (ファイルが見つかりません)\r\n") + PathOf("B.mp3") +
                  QStringLiteral(" (元の場所に同名のファイルがあります)"));
    EXPECT_EQ(LastBox().icon, MsgIcon::Exclamation);
    EXPECT_EQ(Item(1).Location, PathOf("a.mp3"));
    EXPECT_EQ(Item(2).Location, PathOf("B.mp3")) << "stayed, so its item stays too";

    const std::vector<ChangeRecord> changes = Journal().Changes(batch);
    EXPECT_EQ(changes[0].state, ChangeState::Undone);
    // A change that met a conflict returns to Done instead of staying marked, and keeps the reason
    // as its note. This is what lets the batch be offered for undo again.
    EXPECT_EQ(changes[1].state, ChangeState::Done);
    EXPECT_EQ(changes[1].note, QStringLiteral("元の場所に同名のファイルがあります"));
    EXPECT_EQ(BatchUndoLabel(*Journal().Batch(batch)), QStringLiteral("一部を元に戻しました"));
    EXPECT_EQ(Journal().LastUndoableBatch(), batch);

    // Once the way is free, the rest can go back.
    QFile::remove(PathOf("b.mp3"));
    // The second run takes up only what is still Done: b.mp3 goes back, C.mp3 is still missing,
    // and a.mp3, already undone, is not counted again. Hence one undone and one conflict.
    CmdUndoBatch(session, batch, reporter);
    EXPECT_EQ(Names(), (QStringList{"a.mp3", "b.mp3"}));
    EXPECT_TRUE(
        LastBox().prompt.startsWith(QStringLiteral("1 個の変更を元に戻しました\r\n次の 1 個のファイル")));
}

TEST_F(UndoTest, AMoveAcrossFileSystemsComesBackByCopy) {
    // In the model "/a/" and "/b/" are two file systems, so both ways go through a copy.
    ModelFileSystem model({"local", 0, 0, false});
    model.Add("/a/x.mp3", 1);
    FileItem item;
    item.Location = QStringLiteral("/a/x.mp3");
    item.RenameName = QStringLiteral("x");
    item.Checked = true;
    session.list.Append(item);
    view.folderAnswers.push_back(QStringLiteral("/b"));
    // From here on file operations go to the model, so the paths under /a and /b never reach the
    // real disk.
    fs.below = &model;
    MoveItemFiles(session, false, reporter);
    ASSERT_EQ(model.Entries().count("/b/x.mp3"), 1u);
    const BatchId batch = Newest().id;
    EXPECT_EQ(Journal().Changes(batch).at(0).kind, ChangeKind::Move);

    // The move itself already made a copy; clearing the log makes the count below cover the undo
    // alone.
    model.calls.clear();
    const UndoRun run = UndoBatch(session, batch, false);
    EXPECT_EQ(run.summary.undone, 1);
    const auto entries = model.Entries();
    EXPECT_EQ(entries.count("/a/x.mp3"), 1u);
    EXPECT_EQ(entries.count("/b/x.mp3"), 0u);
    EXPECT_EQ(std::count(model.calls.begin(), model.calls.end(), "copy"), 1);
    EXPECT_EQ(Item(1).Location, QStringLiteral("/a/x.mp3"));
}

TEST_F(UndoTest, AMoveOntoAnotherMountComesBack) {
    ScratchMount mount;
    // Mount returns an empty string on success and otherwise the reason, which becomes the text of
    // the skip.
    if (const QString why = mount.Mount(ScratchMount::Type::Tmpfs, 1 << 20); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    AddFile("song.mp3", "song");
    view.folderAnswers.push_back(QFile::decodeName(mount.Folder()));
    MoveItemFiles(session, true, reporter);
    ASSERT_TRUE(Names().isEmpty());
    const UndoRun run = UndoBatch(session, Newest().id, false);
    EXPECT_EQ(run.summary.undone, 1);
    EXPECT_EQ(ContentOf("song.mp3"), QByteArray("song.mp3"));
    // Coming back from another mount means copying and then removing, so the copy on the mount
    // must be gone as well.
    EXPECT_FALSE(QFile::exists(QFile::decodeName(mount.Folder()) + QStringLiteral("song.mp3")));
}

TEST_F(UndoTest, ATrashMoveComesBackOutOfTheTrash) {
    TrashInTemp trash;
    AddFile("gone.mp3", "gone");
    session.list.SelectOnly(1);
    DeleteSelectedFile(session, reporter);
    ASSERT_TRUE(Names().isEmpty());
    // Fetched before the undo, because the trash path is needed afterwards to check that the file
    // and its info entry have both left the trash.
    const ChangeRecord change = Journal().Changes(Newest().id).at(0);
    ASSERT_TRUE(QFile::exists(change.trashPath));
    ASSERT_TRUE(QFile::exists(TrashInfoPath(change.trashPath)));

    session.settings.Msgbox = 1;
    CmdUndoBatch(session, Newest().id, reporter);
    EXPECT_EQ(Names(), QStringList{"gone.mp3"});
    EXPECT_EQ(ContentOf("gone.mp3"), QByteArray("gone.mp3"));
    EXPECT_FALSE(QFile::exists(change.trashPath));
    EXPECT_FALSE(QFile::exists(TrashInfoPath(change.trashPath))) << "the trash no longer lists it";
    EXPECT_EQ(LastBox().prompt, QStringLiteral("1 個の変更を元に戻しました"));
}

// The batches form a chain over one file, a to b and then b to c. Undoing the first alone would
// look for b.mp3, which the second has already moved on, so the whole batch is refused and the
// later one is named.
TEST_F(UndoTest, ALaterBatchOverTheSameFilesMustBeUndoneFirst) {
    session.settings.Msgbox = 1;
    AddFile("a.mp3", "b");
    AddFile("other.mp3", "other");
    Rename(1, "b");
    const BatchId first = Newest().id;
    Rename(1, "c");
    const BatchRecord second = Newest();
    Rename(2, "elsewhere");  // a later batch over another file blocks nothing

    CmdUndoBatch(session, first, reporter);
    EXPECT_EQ(LastBox().prompt,
              Lines(QStringLiteral("後の変更 ") + HistoryTimeText(second.timeMs) +
                        QStringLiteral(" 「選択アイテムをファイルに適応」 が同じファイルを変更しています"),
                    "先にその変更を元に戻してください"));
    EXPECT_EQ(LastBox().icon, MsgIcon::Exclamation);
    EXPECT_EQ(Names(), (QStringList{"c.mp3", "elsewhere.mp3"})) << "nothing touched";

    // Newest first works: c.mp3 goes back to b.mp3, then b.mp3 to a.mp3. The third batch stays
    // applied throughout.
    CmdUndoBatch(session, second.id, reporter);
    CmdUndoBatch(session, first, reporter);
    EXPECT_EQ(Names(), (QStringList{"a.mp3", "elsewhere.mp3"}));
}

TEST_F(UndoTest, ADeletionForGoodIsListedButNeverUndoneAndBlocksNothing) {
    session.settings.Msgbox = 1;
    session.settings.DeltoTrashBox = false;
    session.settings.DelCompMsg = 0;
    AddFile("a.mp3", "a");
    Rename(1, "b");
    const BatchId renamed = Newest().id;
    // Rename left item 1 selected, so this deletes the file just renamed to b.mp3.
    DeleteSelectedFile(session, reporter);
    const BatchId deleted = Newest().id;

    CmdUndoBatch(session, deleted, reporter);
    EXPECT_EQ(LastBox().prompt,
              Lines("元に戻した変更はありません", "1 個のファイルは完全に削除されたため元に戻せません"));
    EXPECT_EQ(LastBox().icon, MsgIcon::Information);

    // The deletion is a later batch over the same file, yet it does not hold this one back: it
    // could never be undone first. The undo runs and reports the missing file instead.
    CmdUndoBatch(session, renamed, reporter);
    EXPECT_EQ(LastBox().prompt,
              QStringLiteral("元に戻した変更はありません\r\n次の 1 個のファイルは元に戻せませんでした\r\n") +
                  PathOf("b.mp3") + QStringLiteral(" (ファイルが見つかりません)"));
}

TEST_F(UndoTest, ADryRunTellsWhatWouldHappenAndTouchesNothing) {
    session.settings.AutoUpdate = 1;
    AddFile("a.mp3", "a");
    AddFile("taken.mp3", "taken");
    ShowDetails(session, 1);
    session.list.SelectOnly(1);
    ASSERT_TRUE(EndInPlaceEdit(session, 1, QStringLiteral("x"), reporter));
    ASSERT_TRUE(EndInPlaceEdit(session, 1, QStringLiteral("y"), reporter));
    ShowDetails(session, 2);
    session.list.SelectOnly(2);
    ASSERT_TRUE(EndInPlaceEdit(session, 2, QStringLiteral("t2"), reporter));
    WriteFile(PathOf("taken.mp3"), "theirs");
    // Batches come newest first: index 0 is the rename to t2, index 1 the two edits of item 1.
    const std::vector<BatchRecord> batches = Journal().Batches();

    // Within a batch each change is judged after the ones undone before it.
    const UndoRun chain = UndoBatch(session, batches[1].id, true);
    // Only y.mp3 is on the disk, so judging x to a by the disk alone would find no x.mp3. The dry
    // run counts y to x as done before it judges that step.
    ASSERT_EQ(chain.steps.size(), 2u);
    EXPECT_EQ(chain.steps[0].result, UndoStepResult::Undone);
    EXPECT_EQ(chain.steps[1].result, UndoStepResult::Undone);
    const UndoRun blocked = UndoBatch(session, batches[0].id, true);
    ASSERT_EQ(blocked.steps.size(), 1u);
    EXPECT_EQ(blocked.steps[0].result, UndoStepResult::Conflict);
    EXPECT_EQ(blocked.steps[0].conflict.reason, UndoConflictReason::NameTaken);

    EXPECT_EQ(Names(), (QStringList{"t2.mp3", "taken.mp3", "y.mp3"}));
    // Both changes still count as undoable, so the dry run left the journal alone as well as the
    // files.
    EXPECT_EQ(Journal().Batch(batches[1].id)->undoable, 2);
    EXPECT_EQ(Item(1).Location, PathOf("y.mp3"));
}

TEST_F(UndoTest, AChangeOfUnknownOutcomeIsNeverUndone) {
    // The journal is closed while rows are written behind its back, so that the next opening meets
    // them as the remains of an earlier run.
    session.journal.reset();
    WriteFile(PathOf("one.mp3"), "1");
    WriteFile(PathOf("two.mp3"), "2");
    WriteFile(PathOf("three.mp3"), "3");
    // A dead run left "one → two" open while both names exist, and "x → three" done.
    Execute({QStringLiteral("INSERT INTO batches(time, command, owner) VALUES(1, 'apply-all', '1:0')"),
             QStringLiteral(
                 "INSERT INTO changes(batch, kind, old_path, new_path, state) VALUES(1, 0, '%1', '%2', 0)")
                 .arg(PathOf("one.mp3"), PathOf("two.mp3")),
             QStringLiteral(
                 "INSERT INTO changes(batch, kind, old_path, new_path, state) VALUES(1, 0, '%1', '%2', 1)")
                 .arg(PathOf("x.mp3"), PathOf("three.mp3"))});
    // Opening settles the open change. With both names present and no fingerprint in the row,
    // nothing tells whether one.mp3 was renamed, so its outcome stays unknown.
    OpenJournal();
    session.settings.Msgbox = 1;
    CmdUndoBatch(session, 1, reporter);
    // Only three.mp3 went back, to x.mp3; the doubtful pair is left as found and does not stop the
    // rest of its batch.
    EXPECT_EQ(Names(), (QStringList{"one.mp3", "two.mp3", "x.mp3"}));
    EXPECT_EQ(LastBox().prompt, Lines("1 個の変更を元に戻しました",
                                      "1 個の変更は実行されたかどうか不明なため元に戻していません"));
    EXPECT_EQ(LastBox().icon, MsgIcon::Exclamation);
}

}  // namespace
}  // namespace saffrel::test
