// SPDX-License-Identifier: GPL-3.0-or-later
// The history knows which file each change was made to: a file that took one of its names later is
// not the batch's, and a rename cut off between its two steps is found under its temporary name.
#include <QDateTime>
#include <QDir>
#include <QFile>

#include "HistoryFixture.h"
#include "core/MessageTexts.h"
#include "filelist/ApplyRenames.h"
#include "filelist/ListCommands.h"
#include "history/HistoryUndo.h"
#include "history/JournalFile.h"
#include "support/ModelFileSystem.h"

namespace saffrel::test {
namespace {

class IdentityTest : public HistoryFixture {
  protected:
    void Write(const QString& name, const QByteArray& content) {
        QFile f(PathOf(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        f.write(content);
    }
    // Another program saves the name the way most do: a new file renamed over it.
    void SaveOver(const QString& name, const QByteArray& content) {
        Write(QStringLiteral(".save-tmp"), content);
        ASSERT_TRUE(::rename(QFile::encodeName(PathOf(QStringLiteral(".save-tmp"))).constData(),
                             QFile::encodeName(PathOf(name)).constData()) == 0);
    }
    // A batch as a run killed in its middle left it: its one change still intended (or being
    // undone), with the fingerprint of the file as it was before and the temporary name it noted.
    void LeaveOpen(ChangeState state, const QString& oldName, const QString& newName,
                   const FileFingerprint& file, const QString& temporaryName = {}) {
        session.journal.reset();
        const auto value = [](auto n) { return QString::number(static_cast<qint64>(n)); };
        Execute({QStringLiteral("INSERT INTO batches(time, command, owner) VALUES(%1, 'apply-all', '1:0')")
                     .arg(QDateTime::currentMSecsSinceEpoch() - 1000),
                 QStringLiteral(
                     "INSERT INTO changes(batch, kind, old_path, new_path, state, temp_path, file_dev,"
                     " file_ino, file_size, file_mtime, file_head) VALUES((SELECT max(id) FROM batches),"
                     " 0, '%1', '%2', %3, '%4', %5, %6, %7, %8, %9)")
                     .arg(PathOf(oldName), PathOf(newName), value(static_cast<int>(state)),
                          temporaryName.isEmpty() ? QString() : PathOf(temporaryName), value(file.device),
                          value(file.inode), value(file.size), value(file.modifiedNs), value(file.head))});
        OpenJournal();
    }
    FileFingerprint Print(const QString& name) { return TakeFingerprint(*fs.system, PathOf(name)); }
    ChangeRecord OnlyChange() {
        const std::vector<ChangeRecord> changes = Journal().Changes(Newest().id);
        EXPECT_EQ(changes.size(), 1u);
        return changes.empty() ? ChangeRecord{} : changes.front();
    }
    // The state the change left open was settled to. A batch whose only change was not done
    // changed nothing, and is dropped.
    ChangeState Settled() {
        const std::vector<BatchRecord> batches = Journal().Batches();
        if (batches.empty()) return ChangeState::NotDone;
        const std::vector<ChangeRecord> changes = Journal().Changes(batches.front().id);
        return changes.size() == 1 ? changes.front().state : ChangeState::Intended;
    }
};

TEST_F(IdentityTest, AFileSavedLaterUnderTheNewNameIsAConflictLeftAlone) {
    AddFile("a.mp3", "b");
    CmdApplyAll(session, reporter);
    ASSERT_EQ(Names(), QStringList{"b.mp3"});
    // The renamed file is gone, and another program saved a file of its own under the name, of the
    // same size even.
    ASSERT_TRUE(QFile::remove(PathOf("b.mp3")));
    SaveOver(QStringLiteral("b.mp3"), "A.MP3");

    const UndoRun run = UndoBatch(session, Newest().id, false);
    ASSERT_EQ(run.summary.conflicts.size(), 1u);
    EXPECT_EQ(run.summary.conflicts[0].reason, UndoConflictReason::NotTheSameFile);
    EXPECT_EQ(run.summary.conflicts[0].path, PathOf("b.mp3"));
    EXPECT_EQ(UndoConflictLine(run.summary.conflicts[0]),
              PathOf("b.mp3") + QStringLiteral(" (変更したファイルとは別のファイルです)"));
    EXPECT_EQ(run.summary.undone, 0);
    EXPECT_EQ(Names(), QStringList{"b.mp3"}) << "left where it is";
    EXPECT_EQ(ContentOf("b.mp3"), QByteArray("A.MP3"));
}

TEST_F(IdentityTest, TheFileTheBatchMovedStillGoesBackWhateverOthersDidBesideIt) {
    AddFile("a.mp3", "b");
    AddFile("c.mp3", "d");
    CmdApplyAll(session, reporter);
    // Another program took the first old name meanwhile and the second is free: the first is a
    // conflict as ever, the second goes back.
    Write(QStringLiteral("a.mp3"), "theirs");
    const UndoRun run = UndoBatch(session, Newest().id, false);
    EXPECT_EQ(run.summary.undone, 1);
    ASSERT_EQ(run.summary.conflicts.size(), 1u);
    EXPECT_EQ(run.summary.conflicts[0].reason, UndoConflictReason::NameTaken);
    EXPECT_EQ(Names(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
    EXPECT_EQ(ContentOf("c.mp3"), QByteArray("c.mp3"));
}

TEST_F(IdentityTest, SettlementCountsANameOnlyWhileItHoldsTheFileOfTheChange) {
    struct Case {
        const char* what;
        ChangeState state;
        bool oldIsOurs;  // the old name holds the file and the new name another program's; else the reverse
        ChangeState settled;
    };
    const Case cases[] = {
        // Never attempted, while another program's file holds the new name: by path alone unclear.
        {"never attempted", ChangeState::Intended, true, ChangeState::NotDone},
        // Done, and another program has made a file under the old name since.
        {"done", ChangeState::Intended, false, ChangeState::Done},
        {"undone", ChangeState::Undoing, true, ChangeState::Undone},
        {"not undone", ChangeState::Undoing, false, ChangeState::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        Write(QStringLiteral("ours.mp3"), "the file of the change");
        const FileFingerprint file = Print(QStringLiteral("ours.mp3"));
        const QString oldName = QStringLiteral("old.mp3"), newName = QStringLiteral("new.mp3");
        ASSERT_TRUE(QFile::rename(PathOf("ours.mp3"), PathOf(c.oldIsOurs ? oldName : newName)));
        Write(c.oldIsOurs ? newName : oldName, "another program's");
        LeaveOpen(c.state, QStringLiteral("old.mp3"), QStringLiteral("new.mp3"), file);
        EXPECT_EQ(Settled(), c.settled);
        Execute({QStringLiteral("DELETE FROM changes"), QStringLiteral("DELETE FROM batches")});
    }
}

TEST_F(IdentityTest, ARenameCutOffBetweenItsTwoStepsIsFoundUnderItsTemporaryName) {
    // Killed after the file went to its temporary name and the new spelling was taken with an empty
    // placeholder, before the file was renamed onto it.
    Write(QStringLiteral("song.mp3"), "the song");
    const FileFingerprint file = Print(QStringLiteral("song.mp3"));
    const QString temporary = QStringLiteral("song.saffrel-tmp-7.mp3");
    ASSERT_TRUE(QFile::rename(PathOf("song.mp3"), PathOf(temporary)));
    Write(QStringLiteral("SONG.mp3"), {});
    LeaveOpen(ChangeState::Intended, QStringLiteral("song.mp3"), QStringLiteral("SONG.mp3"), file, temporary);

    const ChangeRecord change = OnlyChange();
    EXPECT_EQ(change.state, ChangeState::Done);
    EXPECT_EQ(change.newPath, PathOf(temporary)) << "where the file is";
    EXPECT_EQ(Names(), QStringList{temporary}) << "the empty placeholder, still ours, is removed";

    const UndoRun run = UndoBatch(session, Newest().id, false);
    EXPECT_EQ(run.summary.undone, 1);
    EXPECT_TRUE(run.summary.conflicts.empty());
    EXPECT_EQ(Names(), QStringList{"song.mp3"});
    EXPECT_EQ(ContentOf("song.mp3"), QByteArray("the song"));
}

TEST_F(IdentityTest, ARenameCutOffBeforeItsFirstStepIsNotDoneAndItsPlaceholderGoes) {
    Write(QStringLiteral("song.mp3"), "the song");
    const FileFingerprint file = Print(QStringLiteral("song.mp3"));
    const QString temporary = QStringLiteral("song.saffrel-tmp-7.mp3");
    Write(temporary, {});                    // the temporary name taken, the file not yet moved there
    Write(QStringLiteral("other.mp3"), {});  // an empty file of the user's is no placeholder
    LeaveOpen(ChangeState::Intended, QStringLiteral("song.mp3"), QStringLiteral("SONG.mp3"), file, temporary);
    EXPECT_EQ(Settled(), ChangeState::NotDone);
    EXPECT_EQ(Names(), (QStringList{"other.mp3", "song.mp3"}));
    EXPECT_EQ(ContentOf("song.mp3"), QByteArray("the song"));
}

TEST_F(IdentityTest, ATwoStepRenameNotesItsTemporaryNameBeforeTheFileGoesThere) {
    // exFAT through FUSE: no renaming without replacing, no links, letter case ignored.
    ModelFileSystem model({"exfat", EINVAL, EPERM, true, true});
    model.Add("/a/song.mp3", 1);
    FileItem item;
    item.Location = QStringLiteral("/a/song.mp3");
    item.RenameName = QStringLiteral("SONG");
    session.list.Append(item);
    QString notedWhenMoved;
    model.onCall = [&](const std::string& call, const std::string& path) {
        if (call == "rename" && QString::fromStdString(path).contains(QStringLiteral(".saffrel-tmp-")))
            notedWhenMoved = Rows(QStringLiteral("SELECT temp_path FROM changes")).at(0).at(0).toString();
        return 0;
    };
    fs.below = &model;
    const ApplyOutcome outcome = ApplyOne(session, 1);
    model.onCall = nullptr;
    ASSERT_EQ(outcome.result, ApplyResult::Applied);
    EXPECT_TRUE(notedWhenMoved.startsWith(QStringLiteral("/a/song.saffrel-tmp-")))
        << notedWhenMoved.toStdString();
    EXPECT_EQ(model.Entries().count("/a/SONG.mp3"), 1u);
}

TEST_F(IdentityTest, AHistoryOfTheFirstFormatOpensAndIsReadWithUnknownFiles) {
    session.journal.reset();
    QFile::remove(JournalPath());
    Write(QStringLiteral("b.mp3"), "b");
    Execute(
        {QStringLiteral(
             "CREATE TABLE batches(id INTEGER PRIMARY KEY, time INTEGER NOT NULL,"
             " command TEXT NOT NULL, folder TEXT NOT NULL DEFAULT '', owner TEXT NOT NULL DEFAULT '',"
             " files INTEGER NOT NULL DEFAULT 0, undoable INTEGER NOT NULL DEFAULT 0,"
             " undone INTEGER NOT NULL DEFAULT 0, unclear INTEGER NOT NULL DEFAULT 0)"),
         QStringLiteral("CREATE TABLE changes(id INTEGER PRIMARY KEY, batch INTEGER NOT NULL,"
                        " kind INTEGER NOT NULL, old_path TEXT NOT NULL, new_path TEXT NOT NULL,"
                        " trash_path TEXT NOT NULL DEFAULT '', state INTEGER NOT NULL,"
                        " note TEXT NOT NULL DEFAULT '')"),
         QStringLiteral("CREATE INDEX changes_by_batch ON changes(batch)"),
         QStringLiteral("INSERT INTO batches(time, command, files, undoable) VALUES(%1, 'apply-all', 1, 1)")
             .arg(QDateTime::currentMSecsSinceEpoch()),
         QStringLiteral(
             "INSERT INTO changes(batch, kind, old_path, new_path, state) VALUES(1, 0, '%1', '%2', 1)")
             .arg(PathOf("a.mp3"), PathOf("b.mp3")),
         QStringLiteral("PRAGMA user_version=1")});

    {
        // A reader leaves it in its format.
        JournalOptions readOnly;
        readOnly.readOnly = true;
        auto reader = SqliteChangeJournal::Open(JournalPath(), *fs.system, readOnly);
        ASSERT_EQ(reader->Batches().size(), 1u);
        const std::vector<ChangeRecord> changes = reader->Changes(1);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_FALSE(changes[0].file.known);
        EXPECT_FALSE(reader->TakeFailure().has_value());
    }
    EXPECT_EQ(Rows(QStringLiteral("PRAGMA user_version")).at(0).at(0).toInt(), 1);

    OpenJournal();
    ASSERT_TRUE(Journal().Recording());
    EXPECT_EQ(Rows(QStringLiteral("PRAGMA user_version")).at(0).at(0).toInt(), 2) << "brought up to date";
    ASSERT_EQ(Journal().Changes(1).size(), 1u);
    EXPECT_FALSE(Journal().Changes(1).at(0).file.known);
    // Without a fingerprint any file at the name counts, as before.
    const UndoRun run = UndoBatch(session, 1, false);
    EXPECT_EQ(run.summary.undone, 1);
    EXPECT_EQ(Names(), QStringList{"a.mp3"});
}

TEST_F(IdentityTest, TheFingerprintFollowsTheFileNotTheName) {
    Write(QStringLiteral("x.mp3"), QByteArray(qsizetype{100} * 1024, 'x'));
    const FileFingerprint before = Print(QStringLiteral("x.mp3"));
    ASSERT_TRUE(before.known && before.hasHead);
    ASSERT_TRUE(QFile::rename(PathOf("x.mp3"), PathOf("y.mp3")));
    EXPECT_EQ(CompareFingerprints(before, Print(QStringLiteral("y.mp3"))), Sameness::Same);

    // A copy elsewhere with its time kept is the same file; a copy whose first bytes differ is not.
    QFile::copy(PathOf("y.mp3"), PathOf("copy.mp3"));
    FileFingerprint copy = Print(QStringLiteral("copy.mp3"));
    copy.modifiedNs = before.modifiedNs + 1'000'000'000;  // a file system that keeps coarser times
    EXPECT_EQ(CompareFingerprints(before, copy), Sameness::Same);
    copy.head ^= 1;
    EXPECT_EQ(CompareFingerprints(before, copy), Sameness::Different);
    EXPECT_EQ(CompareFingerprints(FileFingerprint{}, copy), Sameness::Unknown);
    EXPECT_EQ(CompareFingerprints(before, FileFingerprint{}), Sameness::Different);
    EXPECT_NE(HeadHash("ab", 2), HeadHash("ba", 2));
    EXPECT_NE(HeadHash("", 0), HeadHash("\0", 1));
}

}  // namespace
}  // namespace saffrel::test
