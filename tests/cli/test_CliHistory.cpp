// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <vector>

#include "support/CliProcess.h"
#include "support/QStringPrinter.h"
#include "support/ScratchMount.h"

namespace saffrel {
namespace {

using test::CliRun;
using test::ScratchMount;

// A folder of files, a settings file and a history file of the test's own.
class CliHistory : public ::testing::Test {
  protected:
    // Leaves two lower-case files in the music folder and settings that turn on both upper-casing
    // and the history, so a plain Apply() renames one.mp3 to ONE.mp3 and two.mp3 to TWO.mp3 and
    // records them. A failed ASSERT here, or in a helper called from here, keeps the test body
    // from running.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        music_ = dir_.filePath(QStringLiteral("music"));
        ASSERT_TRUE(QDir().mkpath(music_));
        for (const char* name : {"one.mp3", "two.mp3"}) File(QString::fromLatin1(name));
        Settings("[Modify]\nUpper=1\n[Extension]\nHistory=1\n");
        // Neither state nor state/saffrel exists yet: the CLI has to make both folders when it
        // first records something.
        history_ = dir_.filePath(QStringLiteral("state/saffrel/history.sqlite"));
    }

    // Opening with WriteOnly alone empties an existing file, so a second call with the same name
    // replaces the content. The helper has to return void because ASSERT_TRUE returns from it.
    void File(const QString& name, const QByteArray& content = "x") {
        QFile f(Music(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString Music(const QString& name) const { return music_ + QLatin1Char('/') + name; }
    // Replaces the whole settings file, so a test that still wants a history must repeat the
    // [Extension] part in every call. The next Run() starts a new process, which sees the new
    // text.
    void Settings(const QByteArray& text) {
        QFile f(dir_.filePath(QStringLiteral("saffrel.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Starts from the system's environment and overrides two variables, which keeps the user's own
    // settings and history out of the test. history_ is read at each call, so a test can point
    // later runs at another file by assigning it.
    CliRun Run(const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SAFFREL_SETTINGS"), dir_.filePath(QStringLiteral("saffrel.ini")));
        env.insert(QStringLiteral("SAFFREL_HISTORY"), history_);
        return test::RunCli(QStringLiteral(SAFFREL_CLI), args, env);
    }
    // What the files are renamed to is decided by the settings file and not by these arguments;
    // tests change the outcome through Settings().
    CliRun Apply() {
        return Run({QStringLiteral("rename"), QStringLiteral("--modify"), QStringLiteral("--apply"), music_});
    }
    // Sorting by name puts capitals before small letters, so TWO.mp3 comes before one.mp3 in the
    // expected lists.
    QStringList Listing() const { return QDir(music_).entryList(QDir::Files, QDir::Name); }
    static std::vector<QJsonObject> Objects(const QByteArray& out) { return test::JsonObjects(out); }

    QTemporaryDir dir_;
    QString music_;
    // Not constant for a whole test: the tests with a scratch mount move it out of dir_.
    QString history_;
};

TEST_F(CliHistory, RenameKeepsAHistoryOnlyWhenTheSettingsSayOne) {
    // Without the [Extension] part the renaming must work as usual but leave no trace of a
    // history.
    Settings("[Modify]\nUpper=1\n");
    EXPECT_EQ(Apply().exitCode, 0);
    EXPECT_EQ(Listing(), (QStringList{"ONE.mp3", "TWO.mp3"}));
    EXPECT_FALSE(QFile::exists(history_));
    EXPECT_FALSE(QDir(dir_.filePath(QStringLiteral("state"))).exists()) << "no folder either";
    const CliRun none = Run({QStringLiteral("history")});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_FALSE(QFile::exists(history_)) << "looking never makes one";

    // Puts the small letters back behind the CLI's back; with ONE.mp3 still in place the next
    // Apply() would have nothing to rename and so nothing to record. Listing() is evaluated once,
    // before the loop starts, so the renaming does not disturb the iteration.
    for (const QString& name : Listing()) QFile::rename(Music(name), Music(name.toLower()));
    Settings("[Modify]\nUpper=1\n[Extension]\nHistory=1\n");
    EXPECT_EQ(Apply().exitCode, 0);
    const CliRun listed = Run({QStringLiteral("history"), QStringLiteral("--json")});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const std::vector<QJsonObject> batches = Objects(listed.out);
    // The first Apply() ran without a history, so only the second one counts, and numbering starts
    // at 1.
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0][QStringLiteral("batch")].toInt(), 1);
    EXPECT_EQ(batches[0][QStringLiteral("command")].toString(), QStringLiteral("cli-rename"));
    EXPECT_EQ(batches[0][QStringLiteral("files")].toInt(), 2);
    EXPECT_EQ(batches[0][QStringLiteral("undoable")].toInt(), 2);
    // The folder is reported with a trailing slash, though it was given to the command without
    // one.
    EXPECT_EQ(batches[0][QStringLiteral("folder")].toString(), music_ + QLatin1Char('/'));
    // The Z marks the time as UTC.
    EXPECT_TRUE(batches[0][QStringLiteral("time")].toString().endsWith(QLatin1Char('Z')));

    const CliRun table = Run({QStringLiteral("history")});
    // The table spells the command out as it would be typed, while the JSON form gives the short
    // key cli-rename for the same batch.
    EXPECT_TRUE(
        QString::fromUtf8(table.out).contains(QStringLiteral("saffrel-cli rename --apply  ") + music_))
        << table.out.toStdString();
}

// Goes through one batch three times: a dry run that only plans, an undo that half succeeds
// because a name is taken, and a second undo that finishes the rest.
TEST_F(CliHistory, UndoTellsEachChangeAndADryRunTouchesNothing) {
    ASSERT_EQ(Apply().exitCode, 0);
    const CliRun dry = Run({QStringLiteral("undo"), QStringLiteral("--dry-run"), QStringLiteral("--json")});
    EXPECT_EQ(dry.exitCode, 0);
    EXPECT_EQ(Listing(), (QStringList{"ONE.mp3", "TWO.mp3"}));
    const std::vector<QJsonObject> planned = Objects(dry.out);
    ASSERT_EQ(planned.size(), 2u);
    // Steps run backwards through the batch: one.mp3 was renamed before two.mp3, so two.mp3 is the
    // first to go back.
    EXPECT_EQ(planned[0][QStringLiteral("old_path")].toString(), Music(QStringLiteral("two.mp3")))
        << "last first";
    // A dry run uses the same result word as a real undo; only dry_run tells the two apart in
    // JSON.
    EXPECT_EQ(planned[0][QStringLiteral("result")].toString(), QStringLiteral("undone"));
    EXPECT_TRUE(planned[0][QStringLiteral("dry_run")].toBool());
    // Without --json the lines tell what would happen: nothing was undone.
    const CliRun dryText = Run({QStringLiteral("undo"), QStringLiteral("--dry-run")});
    EXPECT_EQ(dryText.exitCode, 0);
    // The first column is 13 characters wide: "would undo" has 10 and gets 3 spaces, "undone"
    // further down has 6 and gets 7.
    EXPECT_EQ(QString::fromUtf8(dryText.out),
              QStringLiteral("would undo   ") + Music(QStringLiteral("two.mp3")) + QStringLiteral(" <- ") +
                  Music(QStringLiteral("TWO.mp3")) + QStringLiteral("\nwould undo   ") +
                  Music(QStringLiteral("one.mp3")) + QStringLiteral(" <- ") +
                  Music(QStringLiteral("ONE.mp3")) + QStringLiteral("\n"));
    EXPECT_EQ(Listing(), (QStringList{"ONE.mp3", "TWO.mp3"}));

    // Needs a file system that tells letter case apart, since two.mp3 now lies beside the renamed
    // TWO.mp3.
    File(QStringLiteral("two.mp3"), "theirs");  // another file took an old name meanwhile
    const CliRun undo = Run({QStringLiteral("undo"), QStringLiteral("--json")});
    // The status is 1 even though the other file of the batch did go back; a conflict does not
    // stop the remaining steps.
    EXPECT_EQ(undo.exitCode, 1) << "one file could not go back";
    const std::vector<QJsonObject> steps = Objects(undo.out);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0][QStringLiteral("result")].toString(), QStringLiteral("conflict"));
    EXPECT_EQ(steps[0][QStringLiteral("reason")].toString(),
              QStringLiteral("元の場所に同名のファイルがあります"));
    // For a conflict, "at" tells where the renamed file still lies.
    EXPECT_EQ(steps[0][QStringLiteral("at")].toString(), Music(QStringLiteral("TWO.mp3")));
    EXPECT_EQ(steps[1][QStringLiteral("result")].toString(), QStringLiteral("undone"));
    // TWO.mp3 is the file that could not go back, and two.mp3 is the newcomer, which must not be
    // overwritten.
    EXPECT_EQ(Listing(), (QStringList{"TWO.mp3", "one.mp3", "two.mp3"}));

    QFile::remove(Music(QStringLiteral("two.mp3")));
    // A batch that is partly undone can be undone again by number. The step that succeeded before
    // is reported as skipped with its reason in brackets, and does not spoil the status.
    const CliRun again = Run({QStringLiteral("undo"), QStringLiteral("1")});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(again.out),
              QStringLiteral("undone       ") + Music(QStringLiteral("two.mp3")) + QStringLiteral(" <- ") +
                  Music(QStringLiteral("TWO.mp3")) + QStringLiteral("\nskipped      ") +
                  Music(QStringLiteral("one.mp3")) + QStringLiteral(" <- ") +
                  Music(QStringLiteral("ONE.mp3")) + QStringLiteral("  [元に戻しました]\n"));
    EXPECT_EQ(Listing(), (QStringList{"one.mp3", "two.mp3"}));
    // Every change of the only batch has been taken back by now, so undo without a number finds no
    // batch and reports that as a failure.
    const CliRun nothing = Run({QStringLiteral("undo")});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_EQ(nothing.err, QByteArray("saffrel-cli: undo: nothing to undo\n"));
}

TEST_F(CliHistory, ABatchThatALaterOneBuiltOnIsRefused) {
    ASSERT_EQ(Apply().exitCode, 0);  // one → ONE
    // Upper is gone and a replacement of ONE by UNO takes its place. TWO.mp3 does not match, so
    // batch 2 holds a single file.
    Settings(
        "[Modify]\nReviceFlag=0\nReplaceFlag0=1\nReplaceObject0=ONE\nReplaceRepace0=UNO\n[Extension]"
        "\nHistory=1\n");
    ASSERT_EQ(Apply().exitCode, 0);  // ONE → UNO
    ASSERT_EQ(Listing(), (QStringList{"TWO.mp3", "UNO.mp3"}));
    // Batch 1 left a file called ONE.mp3 that is now UNO.mp3, so it cannot be undone before batch
    // 2.
    const CliRun refused = Run({QStringLiteral("undo"), QStringLiteral("1")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.startsWith("saffrel-cli: undo: batch 2 (")) << refused.err.toStdString();
    EXPECT_TRUE(
        refused.err.endsWith(" saffrel-cli rename --apply) changed the same files later; undo it first\n"));
    // The refusal covers the whole batch: TWO.mp3 stays too, although batch 2 never changed it.
    EXPECT_EQ(Listing(), (QStringList{"TWO.mp3", "UNO.mp3"}));
    // Without a number undo takes the latest batch first: UNO goes back to ONE, and the second
    // call then takes ONE and TWO back to one and two.
    EXPECT_EQ(Run({QStringLiteral("undo")}).exitCode, 0);
    EXPECT_EQ(Run({QStringLiteral("undo")}).exitCode, 0);
    EXPECT_EQ(Listing(), (QStringList{"one.mp3", "two.mp3"}));
}

TEST_F(CliHistory, AHistoryThatCannotBeKeptIsAWarningNotAFailure) {
    // A plain file named state stands where a folder is needed, so state/saffrel cannot be
    // created, whatever rights the test runs with.
    QFile blocker(dir_.filePath(QStringLiteral("state")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const CliRun run = Apply();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Listing(), (QStringList{"ONE.mp3", "TWO.mp3"}));
    const QStringList lines = QString::fromUtf8(run.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Exactly one line for two renamed files: the warning is given once per run and not once per
    // file. SkipEmptyParts drops the piece after the last line break.
    ASSERT_EQ(lines.size(), 1) << run.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(
        QStringLiteral("saffrel-cli: rename: 変更履歴を記録できません 履歴ファイルを作成できません: ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" 履歴なしで続けます")));
}

TEST_F(CliHistory, ADamagedHistoryIsStillListedButNothingIsUndoneFromItAndItStaysWhereItIs) {
    // Enough changes that they fill pages of their own beyond those of the batches.
    for (int i = 0; i < 300; ++i) File(QStringLiteral("file number %1 with a long name.mp3").arg(i));
    ASSERT_EQ(Apply().exitCode, 0);
    const QStringList renamed = Listing();
    {
        // The inner block closes the file, and so writes out the change, before the CLI opens it.
        QFile history(history_);
        ASSERT_TRUE(history.open(QIODevice::ReadWrite));
        // The overwritten bytes are 32768 to 36863. The size check makes sure they lie inside the
        // file; otherwise the write would only add to its end and damage nothing.
        ASSERT_GT(history.size(), 12 * 4096);
        history.seek(qint64{8} * 4096);
        history.write(QByteArray(4096, '\xff'));
    }

    const CliRun listed = Run({QStringLiteral("history")});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // 302 is the 300 files made here plus the two from SetUp(). The list can still give the count
    // although undo can no longer read the changes.
    EXPECT_TRUE(listed.out.contains("  302  ")) << listed.out.toStdString();

    const CliRun undo = Run({QStringLiteral("undo")});
    EXPECT_EQ(undo.exitCode, 1);
    // Two messages are expected: first the one that names the damaged file, and at the end the one
    // that says nothing was undone.
    EXPECT_TRUE(QString::fromUtf8(undo.err).startsWith(
        QStringLiteral("saffrel-cli: undo: 履歴ファイルが壊れています: ") + history_))
        << undo.err.toStdString();
    EXPECT_TRUE(undo.err.endsWith("saffrel-cli: undo: the history could not be read; nothing was undone\n"));
    EXPECT_EQ(Listing(), renamed);
    EXPECT_TRUE(QFile::exists(history_)) << "only a start puts it aside";
    // No file with "broken" in its name may appear beside the history, neither as a copy nor by
    // renaming.
    EXPECT_EQ(QDir(QFileInfo(history_).path()).entryList({QStringLiteral("*broken*")}, QDir::Files).size(),
              0);
}

TEST_F(CliHistory, AHistoryOnAReadOnlyFileSystemIsListed) {
    // The history is first written on an ordinary file system, as the place it is moved to will
    // accept no writes.
    ASSERT_EQ(Apply().exitCode, 0);
    ScratchMount mount;
    // Mount() returns an empty string on success and otherwise the reason, which becomes the
    // reason for skipping.
    if (const QString why = mount.Mount(ScratchMount::Type::Tmpfs, 1 << 20); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The name is appended without a slash, so Folder() has to end with one.
    const QString copy = QFile::decodeName(mount.Folder()) + QStringLiteral("history.sqlite");
    // The copy has to come before the remount, after which nothing can be written there.
    ASSERT_TRUE(QFile::copy(history_, copy));
    ASSERT_EQ(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"),
                                                          QFile::decodeName(mount.Folder())}),
              0);
    // Later runs read the copy, so listing has to work without writing to the history or creating
    // a file next to it.
    history_ = copy;
    const CliRun listed = Run({QStringLiteral("history"), QStringLiteral("--json")});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    ASSERT_EQ(Objects(listed.out).size(), 1u);
    EXPECT_EQ(Objects(listed.out)[0][QStringLiteral("files")].toInt(), 2);
}

// Batch 1 is recorded, then the same files change while the history cannot grow. Undo without a
// number must refuse to guess, while naming batch 1 is taken as consent.
TEST_F(CliHistory, UndoReachesPastChangesThatWentUnrecordedOnlyToABatchNamed) {
    ScratchMount mount;
    if (const QString why = mount.Mount(ScratchMount::Type::Tmpfs, qint64{256} * 1024); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // Only the history lies on the small mount. The music stays in dir_, so filling the mount
    // stops the recording but not the renaming.
    history_ = QFile::decodeName(mount.Folder()) + QStringLiteral("history.sqlite");
    ASSERT_EQ(Apply().exitCode, 0);
    const QString filler = QFile::decodeName(mount.Folder()) + QStringLiteral("filler");
    {
        QFile fill(filler);
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        // QFile buffers writes, so flush() is what notices that the space has run out. The first
        // block that does not fit ends the loop.
        while (fill.write(block) == block.size() && fill.flush()) {
        }
    }
    // The files of the first batch change again while nothing can be recorded.
    for (const QString& name : Listing()) QFile::rename(Music(name), Music(name.toLower()));
    const CliRun unrecorded = Apply();
    // Failing to record is a warning here too: the files are renamed and the status stays 0.
    EXPECT_EQ(unrecorded.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(unrecorded.err)
                    .startsWith(QStringLiteral("saffrel-cli: rename: 変更履歴を記録できません")))
        << unrecorded.err.toStdString();
    // The space is freed before undo runs, so the refusal below comes from the unrecorded changes
    // and not from a full file system.
    ASSERT_TRUE(QFile::remove(filler));

    const CliRun refused = Run({QStringLiteral("undo")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("were not recorded in the history")) << refused.err.toStdString();
    // The message ends a line with the exact command that would undo the batch anyway.
    EXPECT_TRUE(refused.err.contains("saffrel-cli undo 1\n")) << refused.err.toStdString();
    EXPECT_EQ(Listing(), (QStringList{"ONE.mp3", "TWO.mp3"})) << "nothing touched";
    // A dry run is refused in the same way, so it does not promise what the real undo would
    // reject.
    EXPECT_EQ(Run({QStringLiteral("undo"), QStringLiteral("--dry-run")}).exitCode, 1);

    // Both files again bear the names batch 1 gave them, ONE.mp3 and TWO.mp3, so each step finds
    // its file.
    const CliRun named = Run({QStringLiteral("undo"), QStringLiteral("1")});
    EXPECT_EQ(named.exitCode, 0) << named.err.toStdString();
    EXPECT_EQ(Listing(), (QStringList{"one.mp3", "two.mp3"}));
}

TEST_F(CliHistory, ArgumentsThatAreNoBatchAreUsageErrors) {
    // A word that is no number, one number too many, an argument for a command that takes none,
    // and an option that undo has but history does not.
    const std::pair<QStringList, const char*> cases[] = {
        {{QStringLiteral("undo"), QStringLiteral("first")},
         "saffrel-cli: undo: not a batch number: 'first'\n"},
        {{QStringLiteral("undo"), QStringLiteral("1"), QStringLiteral("2")},
         "saffrel-cli: undo: unexpected argument '2'\n"},
        {{QStringLiteral("history"), QStringLiteral("x")}, "saffrel-cli: history: unexpected argument 'x'\n"},
        {{QStringLiteral("history"), QStringLiteral("--dry-run")},
         "saffrel-cli: history: Unknown option 'dry-run'.\n"},
    };
    for (const auto& [args, first] : cases) {
        const CliRun run = Run(args);
        // Status 2 sets a wrong call apart from an undo that was understood but failed, which
        // gives 1.
        EXPECT_EQ(run.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.startsWith(first)) << run.err.toStdString();
    }
    // Rejected calls must not create the history as a side effect.
    EXPECT_FALSE(QFile::exists(history_));
}

}  // namespace
}  // namespace saffrel
