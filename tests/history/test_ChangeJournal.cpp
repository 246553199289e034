// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <memory>

#include "HistoryFixture.h"
#include "core/MessageTexts.h"
#include "filelist/ApplyRenames.h"
#include "filelist/DetailText.h"
#include "filelist/ListCommands.h"
#include "filelist/ListViewRules.h"
#include "filelist/MoveAndDelete.h"
#include "filelist/RenameNameBox.h"
#include "filelist/RenameToTitle.h"
#include "history/ChangeSettlement.h"
#include "history/HistorySwitch.h"
#include "history/JournalFile.h"
#include "platform/FileSystemOps.h"
#include "platform/ProcessTag.h"
#include "platform/SystemError.h"
#include "support/ScratchMount.h"

namespace saffrel::test {
namespace {

// These tests follow the change journal from the commands that write it to the rows in its SQLite
// file. Tests on the fixture run renames, moves and deletions on real files, then read back the
// batches, newest first, and the changes of each in the order they were planned. Others write rows
// straight into the file, as a dead run or a long history would leave it, and open the journal
// again, because settling and trimming happen on opening. A further group makes the file unusable
// and checks that the renames still go through and the user is told once. The remaining tests
// cover the pure rules for reading, settling, switching and locating the history.
class JournalTest : public HistoryFixture {
  protected:
    // Keeps the order of Batches(), so the command run last comes first in the list.
    QStringList Commands() {
        QStringList commands;
        for (const BatchRecord& b : Journal().Batches()) commands << b.command;
        return commands;
    }
    // Filters by title because the commands put their own boxes into the same record, and the
    // tests must count only those of the history.
    std::vector<RecordedBox> HistoryBoxes() const {
        std::vector<RecordedBox> found;
        for (const RecordedBox& box : ui.boxes)
            if (box.title == kHistoryTitle) found.push_back(box);
        return found;
    }
};

TEST_F(JournalTest, EveryKindOfChangeIsARowOfItsCommandsBatch) {
    TrashInTemp trash;
    QTemporaryDir destination;
    // Lets the batch pass over the refused name; with 0 the refusal would stop it.
    session.settings.ErrSkip = 1;
    session.settings.Msgbox = 1;
    session.settings.DelCompMsg = 0;
    AddFile("a.mp3", "A");
    AddFile("b.mp3", "b?");  // refused: an invalid character
    CmdApplyChecked(session, reporter);

    // Item 1 is A.mp3 by now. It alone is checked, so the move must produce a batch with a single
    // change.
    UncheckAllItems(session);
    session.list.SetChecked(1, true);
    view.folderAnswers.push_back(destination.path());
    MoveItemFiles(session, false, reporter);

    // Item numbers count from 1. The moved file's item still stands first in the list, so number 2
    // is b.mp3, as the trashed path confirms below.
    session.list.SelectOnly(2);
    DeleteSelectedFile(session, reporter);
    AddFile("c.mp3", "c");
    // From here a deletion is for good instead of going to the trash, which gives the fourth kind
    // of change.
    session.settings.DeltoTrashBox = false;
    session.list.SelectOnly(session.list.Count());
    DeleteSelectedFile(session, reporter);

    EXPECT_EQ(Commands(), (QStringList{"delete-this", "delete-this", "move-checked", "apply-checked"}))
        << "newest first";
    // Index 3 is the first command run and index 0 the last.
    const std::vector<BatchRecord> batches = Journal().Batches();
    ASSERT_EQ(batches.size(), 4u);

    const std::vector<ChangeRecord> applied = Journal().Changes(batches[3].id);
    ASSERT_EQ(applied.size(), 2u) << "both planned";
    EXPECT_EQ(applied[0].kind, ChangeKind::Rename);
    EXPECT_EQ(applied[0].oldPath, PathOf("a.mp3"));
    EXPECT_EQ(applied[0].newPath, PathOf("A.mp3"));
    EXPECT_EQ(applied[0].state, ChangeState::Done);
    EXPECT_EQ(applied[1].state, ChangeState::NotDone);
    EXPECT_EQ(batches[3].files, 1) << "only what reached the disk counts";
    EXPECT_EQ(batches[3].folder, dir.path() + QLatin1Char('/'));

    const std::vector<ChangeRecord> moved = Journal().Changes(batches[2].id);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].kind, ChangeKind::Move);
    EXPECT_EQ(moved[0].newPath, destination.filePath("A.mp3"));
    EXPECT_EQ(moved[0].state, ChangeState::Done);
    EXPECT_EQ(batches[2].folder, destination.path() + QLatin1Char('/'))
        << "a move names where the files went";

    const std::vector<ChangeRecord> trashed = Journal().Changes(batches[1].id);
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(trashed[0].kind, ChangeKind::Trash);
    EXPECT_EQ(trashed[0].oldPath, PathOf("b.mp3"));
    EXPECT_TRUE(trashed[0].trashPath.startsWith(trash.Files())) << trashed[0].trashPath.toStdString();
    EXPECT_TRUE(QFile::exists(trashed[0].trashPath));
    EXPECT_EQ(batches[1].undoable, 1);

    const std::vector<ChangeRecord> deleted = Journal().Changes(batches[0].id);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].kind, ChangeKind::Delete);
    EXPECT_EQ(deleted[0].state, ChangeState::Done);
    EXPECT_EQ(batches[0].undoable, 0) << "a deletion for good cannot be undone";

    // Another process reading the file sees the same rows.
    const auto rows = Rows(QStringLiteral("SELECT kind, state FROM changes ORDER BY id"));
    // Two planned renames, one move, one trashing and one deletion make five. The refused rename
    // keeps its row because another change of its batch was done.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[4][0].toInt(), static_cast<int>(ChangeKind::Delete));
    EXPECT_TRUE(HistoryBoxes().empty());
}

TEST_F(JournalTest, TheIntentIsOnDiskBeforeTheFileIsTouched) {
    // Planned by the batch in one transaction, or written alone just before the rename.
    for (const bool planned : {true, false}) {
        SCOPED_TRACE(planned);
        session.list.RemoveAll();
        const QString name = planned ? QStringLiteral("p.mp3") : QStringLiteral("u.mp3");
        AddFile(name, "x", true, planned ? QString() : QStringLiteral("title"));
        std::vector<std::vector<QVariant>> seen;
        // Reads through a second connection, which sees only what has been committed. A row still
        // inside an open transaction, or one written after the rename, would leave the result
        // empty and fail the size check below.
        fs.onChange = [&] {
            seen = Rows(QStringLiteral("SELECT old_path, state FROM changes WHERE old_path = '") +
                        PathOf(name) + QLatin1Char('\''));
        };
        if (planned)
            ApplyItems(session, true, ApplyPolicy{true}, reporter);
        else {
            TitleRenamePolicy policy;
            policy.autoApply = true;
            policy.apply = ApplyPolicy{true};
            RenameToTitle(session, true, policy, reporter);
        }
        // The hook holds references to variables of this round, so it must be gone before they
        // are.
        fs.onChange = nullptr;
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0][1].toInt(), static_cast<int>(ChangeState::Intended));
        ASSERT_FALSE(Journal().Batches().empty());
        EXPECT_EQ(Journal().Changes(Newest().id).at(0).state, ChangeState::Done);
    }
    EXPECT_EQ(Commands(), (QStringList{"title-all", "apply-all"}));
}

TEST_F(JournalTest, PathsComeBackAsTheyWereWrittenWhateverTheyHold) {
    // Holds what quoting, escaping or a line-based format would alter: quotes, a backslash, a tab,
    // a control character and letters outside Latin-1. The path read back must equal the written
    // one exactly.
    const QString odd = QStringLiteral("say \"hi\" \\ back\tslash \u0001 ずっと [1].mp3");
    AddFile(odd, "plain");
    AddFile("two.mp3", "two 2");
    ApplyItems(session, true, ApplyPolicy{true}, reporter);
    const std::vector<ChangeRecord> changes = Journal().Changes(Newest().id);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].oldPath, PathOf(odd));
    EXPECT_EQ(changes[0].newPath, PathOf("plain.mp3"));
    EXPECT_EQ(changes[1].newPath, PathOf("two 2.mp3"));
}

// One name is the file's own already and the other is refused for its slash. Since refused names
// are planned as rows before they are tried, an empty batch has to be taken out again. The raw
// queries show that the rows are really gone and not just left out by Batches().
TEST_F(JournalTest, ABatchThatChangedNothingLeavesNoTrace) {
    session.settings.ErrSkip = 1;
    AddFile("same.mp3", "same");
    AddFile("bad.mp3", "bad/name");
    ApplyItems(session, true, ApplyPolicy::FromSettings(session.settings), reporter);
    ApplyItems(session, true, ApplyPolicy::FromSettings(session.settings), reporter);
    EXPECT_TRUE(Journal().Batches().empty());
    EXPECT_TRUE(Rows(QStringLiteral("SELECT id FROM changes")).empty());
    EXPECT_TRUE(Rows(QStringLiteral("SELECT id FROM batches")).empty());
}

TEST_F(JournalTest, RenamesOfTheShownItemInAutomaticModeFormOneBatch) {
    session.settings.AutoUpdate = 1;
    AddFile("a.mp3", "a");
    AddFile("b.mp3", "b");
    // Selects the item first, then ends an edit of its name as if the user had typed it.
    const auto edit = [&](ItemIndex i, const char* name) {
        session.list.SelectOnly(i);
        ASSERT_TRUE(EndInPlaceEdit(session, i, QString::fromLatin1(name), reporter)) << name;
    };
    // Item 1 goes from a to x, y and z in one batch, item 2 from b to w in the next, and the
    // return to item 1 opens a third, from z to v. Showing a different item ends a batch; showing
    // the same one again does not.
    ShowDetails(session, 1);
    edit(1, "x");
    edit(1, "y");
    ShowDetails(session, 1);  // shown again: still the same item
    edit(1, "z");
    ShowDetails(session, 2);
    edit(2, "w");
    ShowDetails(session, 1);
    edit(1, "v");

    const std::vector<BatchRecord> batches = Journal().Batches();
    ASSERT_EQ(batches.size(), 3u);
    for (const BatchRecord& b : batches) EXPECT_EQ(b.command, QStringLiteral("edit-name"));
    const std::vector<ChangeRecord> first = Journal().Changes(batches[2].id);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].oldPath, PathOf("a.mp3"));
    EXPECT_EQ(first[2].newPath, PathOf("z.mp3"));
    EXPECT_EQ(Journal().Changes(batches[1].id).at(0).newPath, PathOf("w.mp3"));
    EXPECT_EQ(Journal().Changes(batches[0].id).at(0).oldPath, PathOf("z.mp3"));

    // Read back, the three renames are one file and one change: from the first name to the last.
    EXPECT_EQ(batches[2].files, 1);
    const std::vector<ChangeRecord> read = ChangesAsRead(batches[2].command, first);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].oldPath, PathOf("a.mp3"));
    EXPECT_EQ(read[0].newPath, PathOf("z.mp3"));
    // The joined change keeps the id of the first rename in its chain.
    EXPECT_EQ(read[0].id, first[0].id);
}

// Enter in the name box shows the next item; its renames begin a batch of their own even though the
// showing finds that item current already.
TEST_F(JournalTest, TheNameBoxsBatchEndsWhenEnterShowsTheNextItem) {
    // Only the text is kept. Caret, selection and focus do nothing here, because the test looks at
    // the batches alone.
    struct Box : NameBox {
        QString Text() const override { return text; }
        void SetText(const QString& t) override { text = t; }
        bool IsEnabled() const override { return true; }
        int CaretPosition() const override { return 0; }
        void SetCaretPosition(int) override {}
        void SelectAll() override {}
        void TakeFocus() override {}
        QString text;
    } box;
    session.settings.AutoUpdate = 1;
    AddFile("a.mp3", "a");
    AddFile("b.mp3", "b");
    ShowDetails(session, 1);
    ASSERT_TRUE(EndInPlaceEdit(session, 1, QStringLiteral("x"), reporter));
    // The box holds the name the file has just been given, so Enter brings no new name and only
    // moves on to item 2.
    box.text = QStringLiteral("x");
    ASSERT_TRUE(OnNameBoxEnter(session, box));
    ASSERT_EQ(session.list.FirstSelectedIndex(), 2);
    ShowDetails(session, 2);
    ASSERT_TRUE(EndInPlaceEdit(session, 2, QStringLiteral("y"), reporter));
    EXPECT_EQ(Journal().Batches().size(), 2u);
}

// Two renames, three renames with another file's name between them: only the chains of one file in
// one state read as one change, and only in the batches of the shown item.
TEST(ChangesAsRead, OnlyAChainOfOneFilesRenamesReadsAsOneChange) {
    const auto rename = [](ChangeId id, const char* from, const char* to,
                           ChangeState state = ChangeState::Done) {
        ChangeRecord c;
        c.id = id;
        c.oldPath = QString::fromLatin1(from);
        c.newPath = QString::fromLatin1(to);
        c.state = state;
        return c;
    };
    // Changes 1 and 2 join, as /ab ends the one and starts the other, and read as /a to /abc.
    // Change 4 starts at /abc too, but change 3 stands before it, so it is not added to the chain.
    // Five changes therefore read as four.
    const std::vector<ChangeRecord> changes{rename(1, "/a", "/ab"), rename(2, "/ab", "/abc"),
                                            rename(3, "/b", "/bc"), rename(4, "/abc", "/abcd"),
                                            rename(5, "/bc", "/bcd", ChangeState::Undone)};
    const std::vector<ChangeRecord> read = ChangesAsRead(QStringLiteral("edit-name"), changes);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].oldPath, QStringLiteral("/a"));
    EXPECT_EQ(read[0].newPath, QStringLiteral("/abc"));
    EXPECT_EQ(read[1].id, 3);
    EXPECT_EQ(read[2].id, 4) << "another file's change came between";
    EXPECT_EQ(read[3].id, 5) << "a change in another state stays its own";
    // For any other command the list comes back as long as it was, even where the paths would
    // chain.
    EXPECT_EQ(ChangesAsRead(QStringLiteral("apply-all"), changes).size(), changes.size());
}

// A change marked not done says why: the name refused, the disk refused, or the command stopped
// before it.
TEST_F(JournalTest, AChangeLeftUndoneSaysWhy) {
    QTemporaryDir destination;
    session.settings.Msgbox = 1;
    session.settings.ErrSkip = 1;
    AddFile("a.mp3", "A");
    AddFile("b.mp3", "b?");
    AddFile("c.mp3", "taken");
    // Left unchecked, so it is not in the batch and only occupies the name that c.mp3 wants. Three
    // changes are planned, not four.
    AddFile("taken.mp3", "taken", false);
    CmdApplyChecked(session, reporter);
    std::vector<ChangeRecord> changes = Journal().Changes(Newest().id);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].note, QString());
    EXPECT_EQ(changes[1].state, ChangeState::NotDone);
    EXPECT_EQ(changes[1].note, ApplyReasonLine(ApplyResult::InvalidChar));
    EXPECT_EQ(changes[2].state, ChangeState::NotDone);
    EXPECT_EQ(changes[2].note, ApplyReasonLine(ApplyResult::NameTaken));

    // Told, the refused name stops the batch, and the change after it was never started.
    session.settings.ErrSkip = 0;
    // The first file was renamed in the run before. A new name and a check put it back into the
    // batch, which again holds three changes: this one, the refused b.mp3 second and c.mp3 behind
    // it.
    session.list.SetRenameName(1, QStringLiteral("A2"));
    session.list.SetChecked(1, true);
    CmdApplyChecked(session, reporter);
    changes = Journal().Changes(Newest().id);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[1].note, ApplyReasonLine(ApplyResult::InvalidChar));
    EXPECT_EQ(changes[2].state, ChangeState::NotDone);
    EXPECT_EQ(changes[2].note, NotStartedNote());

    // A move onto a name that is taken at the destination.
    QFile(destination.filePath(QStringLiteral("b.mp3"))).open(QIODevice::WriteOnly);
    session.settings.RemainList = 1;
    view.folderAnswers.push_back(destination.path());
    MoveItemFiles(session, true, reporter);
    changes = Journal().Changes(Newest().id);
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[1].state, ChangeState::NotDone);
    EXPECT_EQ(changes[1].note, QStringLiteral("移動先に同名のファイルがあります"));
}

TEST(Settlement, ThreeOutcomesFromWhatTheDiskHolds) {
    using K = ChangeKind;
    using S = ChangeState;
    // The two flags tell whether a file exists at the old and at the new path. Together with the
    // kind and the state they are all that the decision is based on.
    struct Case {
        K kind;
        S state;
        bool oldPresent, newPresent;
        S settled;
    };
    // For a rename or move, one path alone decides. Only the old one means NotDone, or Undone if
    // an undo was under way; only the new one means Done, also for an undo that never took place.
    // Both or neither stay Unclear. An intended trashing with the old file gone is Unclear, while
    // a deletion in the same situation is Done, since a missing file is just what it was meant to
    // leave.
    const Case cases[] = {
        {K::Rename, S::Intended, true, false, S::NotDone},
        {K::Rename, S::Intended, false, true, S::Done},
        {K::Rename, S::Intended, true, true, S::Unclear},
        {K::Move, S::Intended, false, false, S::Unclear},
        {K::Move, S::Undoing, true, false, S::Undone},
        {K::Move, S::Undoing, false, true, S::Done},
        {K::Rename, S::Undoing, true, true, S::Unclear},
        {K::Trash, S::Intended, true, false, S::NotDone},
        {K::Trash, S::Intended, false, false, S::Unclear},  // the trash named the file, we never learnt how
        {K::Trash, S::Undoing, true, false, S::Undone},
        {K::Delete, S::Intended, false, false, S::Done},
        {K::Delete, S::Intended, true, false, S::NotDone},
        {K::Rename, S::Done, true, false, S::Done},  // settled already
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettledState(c.kind, c.state, c.oldPresent, c.newPresent), c.settled)
            << static_cast<int>(c.kind) << ' ' << static_cast<int>(c.state) << c.oldPresent << c.newPresent;
}

// Adds what is needed to imitate an interrupted run: rows written past the journal, and empty
// files that show on which side of a change the disk stands.
class SettlementTest : public JournalTest {
  protected:
    // A batch as a run that died left it, with its changes as given.
    void LeaveOpen(const QString& owner,
                   const std::vector<std::tuple<ChangeKind, ChangeState, QString, QString>>& changes) {
        // The batch has to be inserted first, because each change finds it as the highest id. The
        // owner decides later whether the batch counts as left behind.
        QStringList sql{
            QStringLiteral("INSERT INTO batches(time, command, owner) VALUES(%1, 'apply-all', '%2')")
                .arg(QDateTime::currentMSecsSinceEpoch())
                .arg(owner)};
        // The new path fills new_path and trash_path alike, so the same tuple serves whatever the
        // kind is. Paths are put into the SQL text as they are and must not hold a single quote.
        for (const auto& [kind, state, oldPath, newPath] : changes)
            sql << QStringLiteral(
                       "INSERT INTO changes(batch, kind, old_path, new_path, trash_path, state) VALUES("
                       "(SELECT max(id) FROM batches), %1, '%2', '%3', '%3', %4)")
                       .arg(static_cast<int>(kind))
                       .arg(oldPath, newPath)
                       .arg(static_cast<int>(state));
        Execute(sql);
    }
    // Opening for writing creates the file, and the temporary QFile closes it at once. Settling
    // asks only whether a file is there, so it can stay empty.
    void Touch(const char* name) { QFile(PathOf(QString::fromLatin1(name))).open(QIODevice::WriteOnly); }
};

TEST_F(SettlementTest, OpeningSettlesTheChangesADeadRunLeftOpen) {
    session.journal.reset();  // the journal of this run is closed, as after a crash
    // The files present choose the outcome of each pair below. old1 alone gives NotDone and new2
    // alone Done; pair 3 has both files and pair 4 neither, so they are Unclear. Under Undoing,
    // old5 alone gives Undone and new6 alone Done. Pair 7 has no files at all, yet stays Done
    // because it was settled before.
    for (const char* name : {"old1", "new2", "old3", "new3", "old5", "new6"}) Touch(name);
    const auto p = [&](const char* name) { return PathOf(QString::fromLatin1(name)); };
    using K = ChangeKind;
    using S = ChangeState;
    // pid 1 runs, but not since this start time: the run that wrote it is gone.
    LeaveOpen(QStringLiteral("1:0"), {{K::Rename, S::Intended, p("old1"), p("new1")},
                                      {K::Rename, S::Intended, p("old2"), p("new2")},
                                      {K::Rename, S::Intended, p("old3"), p("new3")},
                                      {K::Rename, S::Intended, p("old4"), p("new4")},
                                      {K::Move, S::Undoing, p("old5"), p("new5")},
                                      {K::Move, S::Undoing, p("old6"), p("new6")},
                                      {K::Rename, S::Done, p("old7"), p("new7")}});
    // A run that still goes on marks its own changes.
    QProcess sleeper;
    // A real process is needed, as the owner tag is compared with what is running. It only has to
    // outlast the opening of the journal.
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    // old1 exists and the new path does not, so settling this row would turn it into NotDone. That
    // it is still Intended at the end proves that the batch of a living owner is left alone.
    LeaveOpen(ProcessTagOf(sleeper.processId()), {{K::Rename, S::Intended, p("old1"), p("other")}});

    OpenJournal();
    // Ended only now, since the opening has to find this owner alive.
    sleeper.kill();
    sleeper.waitForFinished();
    const std::vector<BatchRecord> batches = Journal().Batches();
    ASSERT_EQ(batches.size(), 2u);
    std::vector<ChangeState> states;
    for (const ChangeRecord& c : Journal().Changes(batches[1].id)) states.push_back(c.state);
    EXPECT_EQ(states, (std::vector<ChangeState>{S::NotDone, S::Done, S::Unclear, S::Unclear, S::Undone,
                                                S::Done, S::Done}));
    EXPECT_EQ(batches[1].files, 6) << "every change but the one never done";
    // The six files split three ways: pairs 2, 6 and 7 are Done and can be undone, 3 and 4 are
    // Unclear, and 5 is Undone.
    EXPECT_EQ(batches[1].undoable, 3);
    EXPECT_EQ(batches[1].unclear, 2);
    EXPECT_EQ(batches[1].undone, 1);
    EXPECT_EQ(Journal().Changes(batches[0].id).at(0).state, S::Intended);
}

TEST_F(JournalTest, AJournalThatCannotBeOpenedNeverStopsARenameAndIsToldOnce) {
    // A plain file stands where the path needs a folder, so creating the history fails with
    // ENOTDIR whatever rights the test runs with.
    QFile blocker(state.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = state.filePath("not-a-folder/history.sqlite");
    qputenv("SAFFREL_HISTORY", QFile::encodeName(path));
    session.journal.reset();
    // The variable is set only around this call, which looks up the path, fails and reports it
    // straight away.
    BindChangeJournal(session, true, reporter);
    qunsetenv("SAFFREL_HISTORY");
    EXPECT_FALSE(Journal().Recording());

    session.settings.Msgbox = 1;
    AddFile("a.mp3", "A");
    AddFile("b.mp3", "B");
    CmdApplyChecked(session, reporter);
    // The second command is there to show that no further box appears once the failure has been
    // told.
    session.list.SetRenameName(1, QStringLiteral("A2"));
    CheckAllItems(session);
    CmdApplyChecked(session, reporter);
    EXPECT_EQ(Names(), (QStringList{"A2.mp3", "B.mp3"}));

    const std::vector<RecordedBox> told = HistoryBoxes();
    ASSERT_EQ(told.size(), 1u) << "once per run";
    EXPECT_EQ(told[0].prompt,
              Lines(Lines("変更履歴を記録できません", QStringLiteral("履歴ファイルを作成できません: ") +
                                                          path + QStringLiteral(" (") +
                                                          SystemErrorText(ENOTDIR) + QLatin1Char(')')),
                    "履歴なしで続けます"));
    EXPECT_EQ(told[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(told[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(ui.boxes.front().title, kHistoryTitle) << "told at start-up, before any command";
}

TEST_F(JournalTest, ADamagedFileIsPutAsideNotDeleted) {
    session.journal.reset();
    QFile damaged(JournalPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // These bytes do not start with the SQLite header, so the file is refused as no database.
    damaged.write(QByteArray(8192, 'x'));
    damaged.close();
    // Must be moved away along with the main file, or it would lie beside the next database
    // created under the same name.
    QFile(JournalPath() + QStringLiteral("-wal")).open(QIODevice::WriteOnly);

    SqliteChangeJournal& journal = OpenJournal();
    EXPECT_FALSE(journal.Recording());
    const std::optional<JournalFailure> failure = journal.TakeFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, JournalFailureKind::Corrupt);
    EXPECT_FALSE(QFile::exists(JournalPath()));
    EXPECT_FALSE(QFile::exists(JournalPath() + QStringLiteral("-wal"))) << "its log goes with it";
    // For a corrupt file the detail is the path it was moved to. Reading it back proves that not a
    // byte was lost.
    QFile aside(failure->detail);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << failure->detail.toStdString();
    EXPECT_EQ(aside.readAll(), QByteArray(8192, 'x'));
    EXPECT_EQ(ComposeMessage(HistoryUnavailable{*failure}).prompt,
              Lines(Lines("変更履歴を記録できません", QStringLiteral("履歴ファイルが壊れていたため ") +
                                                          failure->detail + QStringLiteral(" に移しました")),
                    "履歴なしで続けます"));

    AddFile("a.mp3", "A");
    ApplyItems(session, true, ApplyPolicy{true}, reporter);
    EXPECT_EQ(Names(), QStringList{"A.mp3"});
    EXPECT_FALSE(QFile::exists(JournalPath())) << "this run goes on without history";

    // The next run starts a new history.
    EXPECT_TRUE(OpenJournal().Recording());
    session.list.SetRenameName(1, QStringLiteral("B"));
    ApplyItems(session, true, ApplyPolicy{true}, reporter);
    // Only the rename to B is in it. The one to A happened while nothing was being recorded and is
    // not added later.
    EXPECT_EQ(Journal().Batches().size(), 1u);
}

TEST_F(JournalTest, ALockedFileStopsTheHistoryAfterItsWaitButNotTheRename) {
    // Opened before the lock is taken, so it is the recording of the batch that runs into the lock
    // and not the opening.
    OpenJournal(JournalOptions{50});
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
    other.setDatabaseName(JournalPath());
    ASSERT_TRUE(other.open());
    {
        QSqlQuery lock(other);
        // Takes the write lock at once without writing anything, so no other connection can begin
        // to write until the rollback.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        AddFile("a.mp3", "A");
        ApplyItems(session, true, ApplyPolicy{true}, reporter);
        ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
    }
    other.close();
    // Qt wants no query or handle left on a connection that is being removed. The block above
    // ended the query, and this assignment drops the last handle.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));

    EXPECT_EQ(Names(), QStringList{"A.mp3"});
    const std::vector<RecordedBox> told = HistoryBoxes();
    ASSERT_EQ(told.size(), 1u);
    // The first line of the prompt says that nothing can be recorded; the second, checked here,
    // gives the reason and the path.
    EXPECT_EQ(told[0].prompt.split(QStringLiteral("\r\n")).at(1),
              QStringLiteral("履歴ファイルが他のプログラムに使用されています: ") + JournalPath());
}

TEST_F(JournalTest, AFullDiskStopsTheHistoryNotTheRenames) {
    // A small file system of its own can be filled without touching the real disk. Where it cannot
    // be mounted, the test is skipped.
    ScratchMount mount;
    if (const QString why = mount.Mount(ScratchMount::Type::Tmpfs, qint64{256} * 1024); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString path = QFile::decodeName(mount.Folder()) + QStringLiteral("history.sqlite");
    // Opened while there is still room, so that the shortage is met in writing the batch and not
    // in creating the file.
    session.journal = SqliteChangeJournal::Open(path, *fs.system);
    ASSERT_TRUE(Journal().Recording());
    {
        QFile filler(QFile::decodeName(mount.Folder()) + QStringLiteral("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        // Writes blocks of 4096 bytes until one no longer fits. The flush is needed because QFile
        // buffers, so a write alone could succeed on a full disk.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // So many rows with long paths make the journal ask for more space. The renamed files lie in
    // the fixture's folder, outside the full mount.
    for (int i = 0; i < 200; ++i)
        AddFile(QStringLiteral("long file name number %1.mp3").arg(i), QStringLiteral("renamed %1").arg(i));
    ApplyItems(session, true, ApplyPolicy{true}, reporter);
    EXPECT_EQ(Names().filter(QStringLiteral("renamed")).size(), 200);
    const std::vector<RecordedBox> told = HistoryBoxes();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].prompt.split(QStringLiteral("\r\n")).at(1),
              QStringLiteral("ディスクに空きがありません: ") + path);
    // The mount is a local and goes away before the fixture's session does, so the journal must
    // close its file on it first.
    session.journal.reset();
}

TEST(HistorySwitch, SwitchedOffNothingOfTheHistoryExists) {
    TrashInTemp trash;
    QTemporaryDir state;
    // The folder saffrel does not exist yet, so even creating just the folder would show up in the
    // listing at the end.
    const QString path = state.filePath("saffrel/history.sqlite");
    qputenv("SAFFREL_HISTORY", QFile::encodeName(path));
    ScriptedInteraction ui;
    FakeMainView view;
    const std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    // Put together by hand because the fixture would open a journal during set-up.
    Session session(ui, view, *fs);
    MessageBoxReporter reporter(ui);
    BindChangeJournal(session, false, reporter);
    EXPECT_FALSE(session.journal);
    // Opening directly with the switch off is the other way in, and it must leave no file either.
    // The session carries on with whatever this returned.
    session.journal = OpenChangeJournal(false, session.fs);
    qunsetenv("SAFFREL_HISTORY");

    QTemporaryDir files;
    for (const char* name : {"a.mp3", "b.mp3"})
        QFile(files.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    for (const char* name : {"a", "b"}) {
        FileItem item;
        item.Location = files.filePath(QString::fromLatin1(name) + QStringLiteral(".mp3"));
        item.RenameName = QString::fromLatin1(name).toUpper();
        item.Checked = true;
        session.list.Append(item);
    }
    ApplyItems(session, true, ApplyPolicy{true}, reporter);
    session.list.SelectOnly(1);
    DeleteSelectedFile(session, reporter);
    // Both files were renamed and the first was then deleted, so the commands work in full without
    // a history.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList{"B.mp3"});
    EXPECT_FALSE(session.Journal().Recording());
    EXPECT_TRUE(session.Journal().Batches().empty());
    // Hidden entries are listed too, so a dot file would also count as a trace.
    EXPECT_TRUE(
        QDir(state.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty())
        << "no file, no folder";
    for (const RecordedBox& box : ui.boxes) EXPECT_NE(box.title, kHistoryTitle);
}

// Section and key are matched without regard to case, and spaces around the equals sign are
// allowed. The key counts only under Extension; a 0, a 2 or no key at all leaves the history off.
TEST(HistorySwitch, TheSettingsFileSwitchesItOnWithOneOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"[Extension]\nHistory=1\n", true},  {"[extension]\nhistory = 1\n", true},
        {"[Extension]\nHistory=0\n", false}, {"[Extension]\nHistory=2\n", false},
        {"[System]\nHistory=1\n", false},    {"", false},
    };
    for (const auto& [text, on] : cases)
        EXPECT_EQ(HistorySwitchInFile(IniDocument::FromBytes(text)), on) << text;
}

TEST(HistoryFile, TheEnvironmentNamesIt) {
    const QString home = QDir::homePath();
    struct Case {
        const char* history;
        const char* state;
        QString path;
    };
    // SAFFREL_HISTORY wins and is taken as the complete path. Otherwise XDG_STATE_HOME is the
    // base, but only if absolute: "relative" is ignored like an unset variable, and the path falls
    // back to .local/state in the home folder.
    const Case cases[] = {
        {"/t/h.sqlite", "/s", QStringLiteral("/t/h.sqlite")},
        {nullptr, "/s", QStringLiteral("/s/saffrel/history.sqlite")},
        {nullptr, "relative", home + QStringLiteral("/.local/state/saffrel/history.sqlite")},
        {nullptr, nullptr, home + QStringLiteral("/.local/state/saffrel/history.sqlite")},
    };
    for (const Case& c : cases) {
        // Starts empty, so variables set on the machine cannot change the outcome; a null in the
        // table leaves that variable unset.
        QProcessEnvironment env;
        if (c.history) env.insert(QStringLiteral("SAFFREL_HISTORY"), QString::fromLatin1(c.history));
        if (c.state) env.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromLatin1(c.state));
        EXPECT_EQ(HistoryFilePath(env), c.path);
    }
}

TEST_F(JournalTest, BatchesBeyondTheNewestThousandAreDroppedWhenAlsoOlderThanNinetyDays) {
    const qint64 day = qint64{24} * 3600 * 1000;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Both rounds hold five batches more than a thousand, but only those of the first are older
    // than ninety days. The second shows that the number alone drops nothing.
    for (const qint64 age : {100 * day, 30 * day}) {
        SCOPED_TRACE(age / day);
        session.journal.reset();
        Execute({QStringLiteral("DELETE FROM changes"), QStringLiteral("DELETE FROM batches")});
        // A single transaction spares a commit for each of the 2010 inserts.
        QStringList sql{QStringLiteral("BEGIN")};
        for (int i = 0; i < 1005; ++i) {
            // Each batch is one millisecond younger than the one before, so which ones are the
            // oldest is never in doubt.
            sql << QStringLiteral("INSERT INTO batches(time, command, files) VALUES(%1, 'apply-all', 1)")
                       .arg(now - age + i);
            sql << QStringLiteral(
                       "INSERT INTO changes(batch, kind, old_path, new_path, state) VALUES("
                       "(SELECT max(id) FROM batches), 0, '/a%1', '/b%1', 1)")
                       .arg(i);
        }
        sql << QStringLiteral("COMMIT");
        Execute(sql);
        OpenJournal();
        const std::vector<BatchRecord> batches = Journal().Batches();
        // At 100 days the five oldest go, /a0 to /a4, and the last batch left is the one with /a5.
        // At 30 days all 1005 stay and the last is /a0.
        const size_t kept = age > 90 * day ? 1000 : 1005;
        ASSERT_EQ(batches.size(), kept);
        // One change belongs to each batch, so equal numbers show that the changes of dropped
        // batches were removed with them.
        EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM changes")).at(0).at(0).toInt(),
                  static_cast<int>(kept));
        EXPECT_EQ(Journal().Changes(batches.back().id).at(0).oldPath, QStringLiteral("/a%1").arg(1005 - kept))
            << "the oldest go";
    }
}

TEST(HistoryFile, EveryFolderMadeForItIsPrivateAndAnExistingOneKeepsItsMode) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString home = tmp.path();
    // QTemporaryDir creates its folder with mode 0700. A different mode makes it visible if the
    // existing folder were changed along with the new ones.
    ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0755), 0);
    // As on a fresh account: neither ~/.local nor ~/.local/state exists.
    EXPECT_EQ(MakeHistoryFolder(home + QStringLiteral("/.local/state/saffrel/history.sqlite")), QString());
    for (const char* folder : {"/.local", "/.local/state", "/.local/state/saffrel"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(home + QLatin1String(folder)).constData(), &st), 0) << folder;
        // The mask drops the file type and keeps the permission, set-id and sticky bits, so the
        // comparison covers the whole mode.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(home).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

}  // namespace
}  // namespace saffrel::test
