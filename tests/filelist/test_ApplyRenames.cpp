// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <cstring>

#include "RenameFixture.h"
#include "core/MessageTexts.h"
#include "filelist/ListCommands.h"

namespace saffrel::test {
namespace {

// Runs the apply path on real files in a temporary folder and compares the result with the disk,
// the list item, the recorded boxes and the fake view. The tests climb from single items, where
// Apply joins ApplyOne and TellApplyOutcome, through runs of ApplyItems to the commands around
// them. ErrSkip decides most outcomes: at 0 a failure is told and ends the run, at 1 it is counted
// as skipped, though unexpected system errors and stranded files are told even then. System
// errors, name limits and lost case changes are forced through fs, the file system the session
// runs on.
const QString kFailedToApply = QStringLiteral("ファイルに適応できませんでした");

QString Repeated(const QString& unit, int times) {
    QString s;
    for (int i = 0; i < times; ++i) s += unit;
    return s;
}

// One rename and what it leaves behind. In a row that fails, nameAfter repeats fileName, since
// nothing may have moved.
struct OnDiskCase {
    const char* what;
    QString fileName;
    QString renameName;
    ApplyResult result;
    QString nameAfter;  // the file's name on disk afterwards
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OnDiskCase. It puts the row's description into a failure message, where the test name gives just
// a number.
void PrintTo(const OnDiskCase& c, std::ostream* os) { *os << c.what; }

// Each row gets a new fixture and so an empty folder, which lets the tests compare the whole
// listing with a single name.
class ApplyOneOnDisk : public RenameFixture, public testing::WithParamInterface<OnDiskCase> {};

TEST_P(ApplyOneOnDisk, SilentWhenErrorsAreSkipped) {
    const OnDiskCase& c = GetParam();
    session.settings.ErrSkip = 1;
    const ItemIndex i = AddFile(c.fileName, c.renameName);
    EXPECT_EQ(Apply(i).result, c.result);
    // The whole listing is compared, so a leftover temporary name or a second copy fails the test
    // too.
    EXPECT_EQ(Names(), QStringList{c.nameAfter});
    EXPECT_EQ(ContentOf(c.nameAfter), c.fileName.toUtf8()) << "the file itself must move, not a copy";
    // The item follows the file on success and keeps its old path on failure; a path to a name
    // that was never taken would lose the file for later commands.
    EXPECT_EQ(Item(i).Location, PathOf(c.result == ApplyResult::Applied ? c.nameAfter : c.fileName));
    // The rename name stays as typed: " abc " keeps its trailing space in the list although the
    // file is now " abc.mp3".
    EXPECT_EQ(Item(i).RenameName, c.renameName);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_P(ApplyOneOnDisk, ReportedOtherwise) {
    const OnDiskCase& c = GetParam();
    // ErrSkip is left at its default here; the test relies on that being 0.
    const ItemIndex i = AddFile(c.fileName, c.renameName);
    const Applied applied = Apply(i);
    EXPECT_EQ(Names(), QStringList{c.nameAfter});
    if (c.result == ApplyResult::Applied) {
        EXPECT_EQ(applied.result, ApplyResult::Applied);
        EXPECT_TRUE(ui.boxes.empty());
        return;
    }
    EXPECT_TRUE(applied.told);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt, Lines(ApplyReasonLine(c.result), kFailedToApply));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ファイルに適応"));
}

// Made from a QChar because a QString built from a plain char literal ends at the first NUL, which
// would cut off the rest of the name.
const QString kNul(QChar(u'\0'));
// Length counts in bytes and includes the extension: 251 x and ".mp3" make 255 and pass, 252 make
// 256 and fail. A "あ" takes three bytes in UTF-8, so 83 of them with "xx.mp3" give 249 + 6 = 255,
// while 84 with ".mp3" give 252 + 4 = 256. Invalid characters, a missing name and names unfit for
// the disk are three separate results, each with its own reason line.
const OnDiskCase kOnDiskCases[] = {
    {"title", "a.MP3", "Title", ApplyResult::Applied, "Title.mp3"},
    {"extension case", "SONG.MP3", "SONG", ApplyResult::Applied, "SONG.mp3"},
    {"leading space stays, trailing goes", "a.mp3", " abc ", ApplyResult::Applied, " abc.mp3"},
    {"no extension, no dot", "README", "notes", ApplyResult::Applied, "notes"},
    {"255 bytes", "a.mp3", QString(251, u'x'), ApplyResult::Applied, QString(251, u'x') + ".mp3"},
    {"255 bytes of kana", "a.mp3", Repeated("あ", 83) + "xx", ApplyResult::Applied,
     Repeated("あ", 83) + "xx.mp3"},
    // Not among the invalid characters, but a name on disk would carry them.
    {"line feed", "a.mp3", "a\nb", ApplyResult::BadName, "a.mp3"},
    {"tab", "a.mp3", "a\tb", ApplyResult::BadName, "a.mp3"},
    {"U+0001", "a.mp3", "a\x01", ApplyResult::BadName, "a.mp3"},
    {"U+001F", "a.mp3", "a\x1f", ApplyResult::BadName, "a.mp3"},
    {"DEL", "a.mp3", "a\x7f", ApplyResult::BadName, "a.mp3"},
    {"U+0080 is no control character here", "a.mp3", QString(QChar(0x80)) + "x", ApplyResult::Applied,
     QString(QChar(0x80)) + "x.mp3"},
    // A leading dot would hide the file.
    {"leading dot", "a.mp3", ".hidden", ApplyResult::BadName, "a.mp3"},
    {"leading space then dot is visible", "a.mp3", " .x", ApplyResult::Applied, " .x.mp3"},
    // The extension keeps its characters under letter case.
    {"sharp s extension", "a.straße", "b", ApplyResult::Applied, "b.straße"},
    // Full lower case makes "İ" two characters; its simple mapping is the one character "i".
    {"dotted capital I extension", "a.MPİ", "b", ApplyResult::Applied, "b.mpi"},
    {"final dot kept", "a.", "b", ApplyResult::Applied, "b."},
    {"three spaces", "a.mp3", "   ", ApplyResult::MissingName, "a.mp3"},
    {"empty", "a.mp3", "", ApplyResult::MissingName, "a.mp3"},
    {"question mark", "a.mp3", "x?y", ApplyResult::InvalidChar, "a.mp3"},
    {"carriage return", "a.mp3", "x\ry", ApplyResult::InvalidChar, "a.mp3"},
    {"256 bytes", "a.mp3", QString(252, u'x'), ApplyResult::BadName, "a.mp3"},
    {"256 bytes of kana though 88 characters", "a.mp3", Repeated("あ", 84), ApplyResult::BadName, "a.mp3"},
    {"NUL", "a.mp3", "ab" + kNul + "cd", ApplyResult::BadName, "a.mp3"},
    {"unpaired surrogate", "a.mp3", QString(QChar(0xD800)) + "x", ApplyResult::BadName, "a.mp3"},
};
// Test names may hold letters, digits and underscores but no spaces or signs, so the index stands
// in for the description.
INSTANTIATE_TEST_SUITE_P(Cases, ApplyOneOnDisk, testing::ValuesIn(kOnDiskCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

using ApplyOneTest = RenameFixture;

TEST_F(ApplyOneTest, NeverReplacesAnotherFile) {
    session.settings.ErrSkip = 1;
    const ItemIndex a = AddFile("a.mp3", "b");
    AddFile("b.mp3", "b");
    EXPECT_EQ(Apply(a).result, ApplyResult::NameTaken);
    EXPECT_EQ(Names(), (QStringList{"a.mp3", "b.mp3"}));
    // Each file holds the name it was created with, so an overwrite or a swap would show in the
    // contents.
    EXPECT_EQ(ContentOf("a.mp3"), "a.mp3");
    EXPECT_EQ(ContentOf("b.mp3"), "b.mp3");
}

TEST_F(ApplyOneTest, VanishedFileIsAnInvalidName) {
    const ItemIndex i = AddFile("a.mp3", "b");
    // AddFile has to create the file in order to list it, so it is removed again. The rename then
    // finds no source and ends as ENOENT does in the error table below.
    QFile::remove(PathOf("a.mp3"));
    session.settings.ErrSkip = 1;
    EXPECT_EQ(Apply(i).result, ApplyResult::BadName);
    EXPECT_TRUE(Names().isEmpty());
}

TEST_F(ApplyOneTest, UnchangedPathIsDoneWithoutTouchingTheDisk) {
    // Names on this system may hold characters a rename name may not; an unchanged one is fine.
    const ItemIndex odd = AddFile("a:b?.mp3", "a:b?");
    // Listed while it exists and removed below: an unchanged path counts as applied even when its
    // file is gone.
    const ItemIndex gone = AddFile("gone.mp3", "gone");
    const ItemIndex dot = AddFile("c.", "c");
    const ItemIndex hidden = AddFile(".hidden.mp3", ".hidden");
    const ItemIndex lineFeed = AddFile("x\ny.mp3", "x\ny");
    QFile::remove(PathOf("gone.mp3"));
    for (ItemIndex i : {odd, gone, dot, hidden, lineFeed}) {
        EXPECT_EQ(Apply(i).result, ApplyResult::Applied);
        // Relies on the default settings, under which a success takes the check mark away.
        EXPECT_FALSE(Item(i).Checked) << "counts as applied";
    }
    // changes counts the rename and link calls, so 0 shows that an unchanged path is settled
    // before the file system is reached. Checks on the name are passed over as well: "a:b?" and
    // ".hidden" would be refused as new names.
    EXPECT_EQ(fs.changes, 0);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Names(), (QStringList{".hidden.mp3", "a:b?.mp3", "c.", "x\ny.mp3"}));
}

TEST_F(ApplyOneTest, FolderLimitOnNameLengthIsAsked) {
    // Any value but 0 replaces the limit of the real folder, so the result does not depend on the
    // disk the test runs on.
    fs.nameMax = 10;
    session.settings.ErrSkip = 1;
    const ItemIndex fits = AddFile("a.mp3", "123456");      // 10 bytes with ".mp3"
    const ItemIndex tooLong = AddFile("b.mp3", "1234567");  // 11
    EXPECT_EQ(Apply(fits).result, ApplyResult::Applied);
    EXPECT_EQ(Apply(tooLong).result, ApplyResult::BadName);
}

// A run asks each folder's limit once, and still holds every name of the run to it.
TEST_F(ApplyOneTest, ARunAsksEachFoldersNameLimitOnce) {
    fs.nameMax = 10;
    session.settings.ErrSkip = 1;
    // Opening a file for writing does not create its folder, so this has to come before AddFile.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // The rename name is "r" and the letter before the extension: for "sub/c.mp3", right(5) is
    // "c.mp3" and left(1) of that is "c", which gives "rc".
    for (const char* name : {"a.mp3", "b.mp3", "sub/c.mp3", "d.mp3", "sub/e.mp3"})
        AddFile(QString::fromUtf8(name), QStringLiteral("r") + QString::fromUtf8(name).right(5).left(1));
    const ItemIndex tooLong = AddFile("f.mp3", "1234567");
    const ApplyCounts counts =
        ApplyItems(session, true, ApplyPolicy::FromSettings(session.settings), reporter);
    EXPECT_EQ(counts.applied, 5);
    EXPECT_EQ(counts.skipped, 1);
    EXPECT_EQ(Item(tooLong).Location, PathOf("f.mp3"));
    // Six items lie in two folders, and each folder appears once, in the order the run first met
    // it. "f.mp3" came last and was still held to the limit asked for "a.mp3".
    EXPECT_EQ(fs.nameMaxAsked, (QByteArrayList{QFile::encodeName(dir.path() + QLatin1Char('/')),
                                               QFile::encodeName(dir.path() + QStringLiteral("/sub/"))}));
    // A single apply outside a run asks again, as a folder's file system may have changed.
    fs.nameMaxAsked.clear();
    // The failed item gets a name that fits, "g.mp3" with 5 bytes, so that the single apply goes
    // through.
    session.list.SetRenameName(tooLong, QStringLiteral("g"));
    EXPECT_EQ(Apply(tooLong).result, ApplyResult::Applied);
    EXPECT_EQ(fs.nameMaxAsked.size(), 1);
}

TEST_F(ApplyOneTest, ErrorKindsOfTheSystem) {
    const struct {
        int error;
        ApplyResult result;
    } cases[] = {
        {ENOENT, ApplyResult::BadName},       {ENOTDIR, ApplyResult::BadName},
        {ENAMETOOLONG, ApplyResult::BadName}, {EINVAL, ApplyResult::BadName},
        {EEXIST, ApplyResult::NameTaken},     {ENOTEMPTY, ApplyResult::NameTaken},
        {EACCES, ApplyResult::NoAccess},      {EPERM, ApplyResult::NoAccess},
        {EBUSY, ApplyResult::NoAccess},       {EROFS, ApplyResult::NoAccess},
        {ETXTBSY, ApplyResult::NoAccess},
    };
    // One item serves all rows, as no row may move it; the listing at the end confirms that.
    const ItemIndex i = AddFile("a.mp3", "b");
    for (const auto& c : cases) {
        // The same error answers each rename and link call, so falling back from one to the other
        // cannot succeed and the disk stays untouched.
        fs.answer = c.error;
        session.settings.ErrSkip = 1;
        EXPECT_EQ(Apply(i).result, c.result) << std::strerror(c.error);
        EXPECT_TRUE(ui.boxes.empty());

        // The second pass on the same error: the result that was silent under ErrSkip 1 now has to
        // be told.
        session.settings.ErrSkip = 0;
        EXPECT_TRUE(Apply(i).told);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].prompt, Lines(ApplyReasonLine(c.result), kFailedToApply));
        // The next row begins by expecting no boxes.
        ui.boxes.clear();
    }
    EXPECT_EQ(Names(), QStringList{"a.mp3"});
}

TEST_F(ApplyOneTest, UnexpectedErrorIsReportedEvenWhenErrorsAreSkipped) {
    session.settings.ErrSkip = 1;
    const ItemIndex i = AddFile("a.mp3", "b");
    // EIO is not in the table above and counts as unexpected. It is told despite ErrSkip, with the
    // Critical icon and a second line of its own instead of kFailedToApply.
    fs.answer = EIO;
    EXPECT_TRUE(Apply(i).told);
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The first line is the error number and the system's own text for it. That text comes in the
    // local encoding, hence fromLocal8Bit.
    EXPECT_EQ(ui.boxes[0].prompt,
              Lines(QString::number(EIO) + " " + QString::fromLocal8Bit(std::strerror(EIO)),
                    QStringLiteral("リネームに適応できませんでした")));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ファイルに適応"));
}

TEST_F(ApplyOneTest, SuccessUpdatesTheItemAndTheDetailArea) {
    struct Case {
        bool selected;
        qint16 updateRemChk, autoUpdate;
        bool checkedAfter;
    };
    // A success clears the check mark when UpdateRemChk is 1 and AutoUpdate is 0; either setting
    // alone can keep it. Selection has no part in that and decides only whether the detail area
    // follows the file.
    const Case cases[] = {
        {true, 1, 0, false},
        {false, 1, 0, false},
        {true, 1, 1, true},  // automatic apply mode keeps the check mark
        {true, 0, 0, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        session.list.RemoveAll();
        view.details = {};
        // The item's own title is empty, so filling the whole detail area again would wipe this
        // text. Its survival shows that just the file name was updated.
        view.details.Title = "kept";
        session.settings.UpdateRemChk = c.updateRemChk;
        session.settings.AutoUpdate = c.autoUpdate;
        // Emptying the list leaves the renamed files of earlier rows on disk, so n gives each row
        // names of its own.
        const QString from = QString::number(n) + ".mp3";
        const ItemIndex i = AddFile(from, "new" + QString::number(n));
        if (c.selected) Select(i);
        EXPECT_EQ(Apply(i).result, ApplyResult::Applied);
        const QString newPath = PathOf("new" + QString::number(n) + ".mp3");
        EXPECT_EQ(Item(i).Location, newPath);
        EXPECT_EQ(Item(i).Checked, c.checkedAfter) << n;
        EXPECT_EQ(view.details.FileName, c.selected ? newPath : QString()) << n;
        EXPECT_EQ(view.details.Title, "kept");
        ++n;
    }
}

TEST_F(ApplyOneTest, OnlyTheFirstSelectedItemShowsItsNewPath) {
    const ItemIndex first = AddFile("1.mp3", "one");
    const ItemIndex second = AddFile("2.mp3", "two");
    Select(first);
    Select(second);
    // Both items are selected, and the detail area belongs to the first of them. Renaming the
    // second must leave its text alone.
    view.details.FileName = "shown";
    EXPECT_EQ(Apply(second).result, ApplyResult::Applied);
    EXPECT_EQ(view.details.FileName, "shown");
}

TEST_F(ApplyOneTest, ReleasesThePlayersHoldFirst) {
    const ItemIndex failing = AddFile("p.mp3", "q?");  // fails, but the player lets go all the same
    const ItemIndex other = AddFile("o.mp3", "r");
    // Copied before the run, since a success writes the new path into Location.
    const QString failingPath = Item(failing).Location;
    const QString otherPath = Item(other).Location;
    session.settings.ErrSkip = 1;
    // Runs as the rename call starts, when the release must already have happened. The failing
    // item is refused for its "?" before any such call; if it got here, the last released path
    // would be its own and the check would fail.
    fs.onChange = [&] { EXPECT_EQ(view.releasedPaths.back(), otherPath) << "released before the rename"; };
    EXPECT_EQ(Apply(failing).result, ApplyResult::InvalidChar);
    EXPECT_EQ(Apply(other).result, ApplyResult::Applied);
    EXPECT_EQ(view.releasedPaths, (std::vector<QString>{failingPath, otherPath}))
        << "the path before the rename";
}

TEST_F(ApplyOneTest, ReportedErrorShowsTheFailingItem) {
    const ItemIndex a = AddFile("a.mp3", "a1");
    const ItemIndex b = AddFile("b.mp3", "bad?");
    const ItemIndex c = AddFile("c.mp3", "c1");
    // Two other items are selected so that the report has to replace the selection and not merely
    // add the failing item to it.
    Select(a);
    Select(c);
    // A batch disables the main window while it runs. The report has to enable it again, or the
    // user could not work on the item being shown.
    view.mainEnabled = false;
    EXPECT_TRUE(Apply(b).told);
    EXPECT_TRUE(view.mainEnabled);
    EXPECT_EQ(view.listFocusCount, 1);
    EXPECT_FALSE(Item(a).Selected);
    EXPECT_TRUE(Item(b).Selected);
    EXPECT_FALSE(Item(c).Selected);
    EXPECT_EQ(session.CurrentItem, b);
    // The detail area is filled from the failing item, so the refused name stands there ready to
    // be corrected.
    EXPECT_EQ(view.details.AlterTitle, "bad?");
    EXPECT_EQ(view.details.FileName, Item(b).Location);
}

TEST(NewPath, ComposesFolderNameAndLowerCaseExtension) {
    // NewPath works on the strings alone, so none of these files exist. Only the last extension is
    // carried over: "a.tar.GZ" becomes " x.gz". A dot in the folder, as in "/m.d/README", does not
    // count as one. Trailing spaces go, but a trailing tab stays and is refused later as a bad
    // name.
    const struct {
        const char* location;
        const char* renameName;
        const char* newPath;
    } cases[] = {
        {"/m/a.MP3", "Song ", "/m/Song.mp3"}, {"/m/a.tar.GZ", " x", "/m/ x.gz"},
        {"/m/README", "notes", "/m/notes"},   {"/m.d/README", "n", "/m.d/n"},
        {"/m/Ä.ÄÖ", "x", "/m/x.äö"},          {"/m/a.mp3", "tab\t", "/m/tab\t.mp3"},
    };
    for (const auto& c : cases) {
        FileItem item;
        item.Location = QString::fromUtf8(c.location);
        item.RenameName = QString::fromUtf8(c.renameName);
        EXPECT_EQ(NewPath(item), QString::fromUtf8(c.newPath)) << c.location;
    }
}

// --- batches ---

class ApplyItemsTest : public RenameFixture {
  protected:
    // Three checked items, the second with an invalid character.
    void AddThree() {
        AddFile("1.mp3", "one");
        // The failing item stands in the middle, so the third shows whether a run went on or
        // stopped.
        AddFile("2.mp3", "tw?o");
        AddFile("3.mp3", "three");
    }
};

TEST_F(ApplyItemsTest, SkippedErrorsLetTheBatchGoOn) {
    session.settings.ErrSkip = 1;
    AddThree();
    const ApplyCounts counts =
        ApplyItems(session, false, ApplyPolicy::FromSettings(session.settings), reporter);
    EXPECT_EQ(counts.applied, 2);
    EXPECT_EQ(counts.skipped, 1);
    EXPECT_FALSE(counts.aborted);
    EXPECT_EQ(Names(), (QStringList{"2.mp3", "one.mp3", "three.mp3"}));
    // The summary is the one box; the skipped item gets none of its own.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt, Lines(QStringLiteral("2 個のファイルを適応しました"),
                                        QStringLiteral("1 個のファイルがエラーでスキップされました")));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ファイルに適応"));
    EXPECT_FALSE(Item(1).Checked);
    EXPECT_TRUE(Item(2).Checked);
    EXPECT_FALSE(Item(3).Checked);
    EXPECT_TRUE(view.mainEnabled);
    EXPECT_EQ(ui.busyDepth, 0);
    // The panel is brought up to date after the run: the mark left is that of item 2, which
    // failed.
    EXPECT_EQ(view.panels[2], QStringLiteral("チェック数： 1"));
}

TEST_F(ApplyItemsTest, FailureCheckMarkFollowsUpdateErrChk) {
    // The mark has to follow UpdateErrChk whether the failure is skipped or told and ends the run.
    for (qint16 errSkip : {0, 1}) {
        for (qint16 updateErrChk : {0, 1}) {
            session.list.RemoveAll();
            session.settings.ErrSkip = errSkip;
            session.settings.UpdateErrChk = updateErrChk;
            // Starts without a check mark, so a mark afterwards can come from the failure alone.
            // For the same reason the run below takes all items and not just the checked ones.
            AddFile(QString::number(errSkip) + QString::number(updateErrChk) + ".mp3", "bad?", false);
            ApplyItems(session, true, ApplyPolicy::FromSettings(session.settings), reporter);
            EXPECT_EQ(Item(1).Checked, updateErrChk == 1) << errSkip;
        }
    }
}

TEST_F(ApplyItemsTest, ReportedErrorStopsTheBatch) {
    AddThree();
    view.mainEnabled = true;
    bool disabledDuringBatch = false;
    // Sampled while "1.mp3" is being renamed, the moment at which the test gets control inside the
    // run. The window has to be disabled and the busy state on by then.
    fs.onChange = [&] { disabledDuringBatch = !view.mainEnabled && ui.busyDepth > 0; };
    const ApplyCounts counts =
        ApplyItems(session, false, ApplyPolicy::FromSettings(session.settings), reporter);
    EXPECT_TRUE(disabledDuringBatch);
    EXPECT_TRUE(counts.aborted);
    EXPECT_EQ(counts.applied, 1);
    EXPECT_EQ(Names(), (QStringList{"2.mp3", "3.mp3", "one.mp3"}));
    // The error comes first, then a summary, because one file had already been renamed. The
    // summary's second line says that the run was broken off instead of counting skipped files.
    EXPECT_EQ(Prompts(), (std::vector<QString>{
                             Lines(QStringLiteral("リネーム名に不正な文字が含まれています"), kFailedToApply),
                             Lines(QStringLiteral("1 個のファイルを適応しました"),
                                   QStringLiteral("エラーにより処理が中断されました")),
                         }));
    EXPECT_EQ(ui.boxes[1].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(Item(2).Checked);
    EXPECT_TRUE(Item(3).Checked) << "not reached, keeps its mark";
    EXPECT_TRUE(view.mainEnabled);
    EXPECT_EQ(ui.busyDepth, 0);
}

// Skipping errors must not hide a file that is no longer under its old name: it is told where it
// is, as an unexpected error is, and the batch ends there instead of counting it as skipped.
TEST_F(ApplyItemsTest, AStrandedFileIsToldEvenWhenErrorsAreSkipped) {
    session.settings.ErrSkip = 1;
    const ItemIndex song = AddFile("SONG.MP3", "SONG");
    // Comes after the stranded file and keeps its name, which shows that the run ended there.
    AddFile("2.mp3", "two");
    HookedFileSystem hooked;
    TakeTheNameDuringACaseChange(hooked, PathOf("SONG.MP3"), PathOf("SONG.mp3"));
    // fs holds a bare pointer to this local, so hooked has to outlive the calls made through the
    // session.
    fs.below = &hooked;
    const ApplyCounts counts =
        ApplyItems(session, false, ApplyPolicy::FromSettings(session.settings), reporter);
    const QString stranded = TemporaryName();
    ASSERT_FALSE(stranded.isEmpty()) << Names().join(u' ').toStdString();
    EXPECT_EQ(Names(), (QStringList{"2.mp3", stranded}));
    EXPECT_EQ(Item(song).Location, PathOf(stranded));
    // The usual two lines are followed by a third with the temporary path. There is no summary, as
    // no file was applied before the run ended.
    EXPECT_EQ(Prompts(), std::vector<QString>{Lines(ApplyReasonLine(ApplyResult::NameTaken), kFailedToApply) +
                                              QStringLiteral("\r\nファイルは次の名前で残っています: ") +
                                              PathOf(stranded)});
    EXPECT_TRUE(counts.aborted);
    EXPECT_EQ(counts.skipped, 0);
    EXPECT_TRUE(Item(song).Checked);
}

TEST_F(ApplyItemsTest, AbortBeforeAnySuccessShowsOnlyTheError) {
    // An empty rename name fails before anything is applied, so there is no success to sum up.
    // ErrSkip stays at its default, which makes this error end the run.
    AddFile("1.mp3", "");
    AddFile("2.mp3", "two");
    ApplyItems(session, true, ApplyPolicy::FromSettings(session.settings), reporter);
    EXPECT_EQ(Prompts(),
              std::vector<QString>{Lines(QStringLiteral("リネーム名が存在しません"), kFailedToApply)});
    // "2.mp3" was never reached, although the run was to take all items.
    EXPECT_EQ(Names(), (QStringList{"1.mp3", "2.mp3"}));
}

TEST_F(ApplyItemsTest, SummaryTexts) {
    struct Case {
        std::vector<QString> renameNames;
        QString prompt;
        MsgIcon icon;
    };
    // The icon is Information only when nothing was skipped. In the second row the two items fail
    // for different reasons but are counted together.
    const Case cases[] = {
        {{"a", "b"},
         Lines(QStringLiteral("2 個のファイルを適応しました"),
               QStringLiteral("エラーでスキップされたファイルはありません")),
         MsgIcon::Information},
        {{"a?", ""},
         Lines(QStringLiteral("正常に適応が完了したファイルはありません"),
               QStringLiteral("2 個のファイルがエラーでスキップされました")),
         MsgIcon::Exclamation},
    };
    session.settings.ErrSkip = 1;
    int n = 0;
    for (const Case& c : cases) {
        session.list.RemoveAll();
        ui.boxes.clear();
        // n runs on across the rows, giving 0 and 1, then 2 and 3, so no source name is used twice
        // in the folder.
        for (const QString& name : c.renameNames) AddFile(QString::number(n++) + ".mp3", name);
        ApplyItems(session, false, ApplyPolicy::FromSettings(session.settings), reporter);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].prompt, c.prompt);
        EXPECT_EQ(ui.boxes[0].icon, c.icon);
    }
}

TEST_F(ApplyItemsTest, NothingToDoShowsNothing) {
    AddFile("1.mp3", "one", false);
    const ApplyCounts counts =
        ApplyItems(session, false, ApplyPolicy::FromSettings(session.settings), reporter);
    // With no checked item there is no summary either, and the checks below make sure the window
    // and the busy state are left as they were.
    EXPECT_EQ(counts.applied + counts.skipped, 0);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Names(), QStringList{"1.mp3"});
    EXPECT_TRUE(view.mainEnabled);
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(ApplyItemsTest, AllItemsIncludesUncheckedOnes) {
    AddFile("1.mp3", "one", false);
    AddFile("2.mp3", "two", true);
    ApplyItems(session, true, ApplyPolicy::FromSettings(session.settings), reporter);
    EXPECT_EQ(Names(), (QStringList{"one.mp3", "two.mp3"}));
}

TEST_F(ApplyItemsTest, SwappingTwoNamesFailsRatherThanOverwriting) {
    session.settings.ErrSkip = 1;
    AddFile("a.mp3", "b");
    AddFile("b.mp3", "a");
    // The run neither reorders the items nor goes through a temporary name: "b.mp3" is still there
    // when the first wants it, and "a.mp3" when the second does. Both are skipped.
    const ApplyCounts counts =
        ApplyItems(session, true, ApplyPolicy::FromSettings(session.settings), reporter);
    EXPECT_EQ(counts.skipped, 2);
    EXPECT_EQ(ContentOf("a.mp3"), "a.mp3");
    EXPECT_EQ(ContentOf("b.mp3"), "b.mp3");
}

// --- commands ---

using ApplyCommandTest = RenameFixture;

TEST_F(ApplyCommandTest, ConfirmationsOfTheBatches) {
    const QString lastLine = QStringLiteral("この操作は元に戻せません。実行しますか");
    const struct {
        // Both commands share this signature, so one loop can check them and the rows differ in
        // the question and in which files get renamed.
        void (*command)(Session&, Reporter&);
        QString firstLine;
        QStringList renamedWhenYes;
    } commands[] = {
        {CmdApplyChecked,
         QStringLiteral("チェックアイテムのリネーム名をファイルに適応します"),
         {"2.mp3", "one.mp3"}},
        {CmdApplyAll, QStringLiteral("全アイテムのリネーム名をファイルに適応します"), {"one.mp3", "two.mp3"}},
    };
    for (const auto& cmd : commands) {
        for (qint16 msgbox : {0, 1}) {
            for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
                // With Msgbox at 1 no question is asked, so there is nothing to answer with No.
                if (msgbox == 1 && answer == MsgAnswer::No) continue;
                session.list.RemoveAll();
                // The combination before leaves its renamed files behind, and they would show up
                // in the listings compared below.
                for (const QString& name : Names()) QFile::remove(PathOf(name));
                ui.boxes.clear();
                session.settings.Msgbox = msgbox;
                AddFile("1.mp3", "one", true);
                AddFile("2.mp3", "two", false);
                // Given before the command runs, because the question is asked and answered within
                // the call.
                if (msgbox == 0) ui.Answer(answer);

                cmd.command(session, reporter);
                if (msgbox == 0) {
                    // At least one, as the total depends on the answer: No ends with the question
                    // alone, Yes adds the summary. The exact counts follow below.
                    ASSERT_GE(ui.boxes.size(), 1u);
                    EXPECT_EQ(ui.boxes[0].prompt, Lines(cmd.firstLine, lastLine));
                    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
                    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Question);
                    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ファイルに適応"));
                }
                if (answer == MsgAnswer::No) {
                    EXPECT_EQ(ui.boxes.size(), 1u);
                    EXPECT_EQ(Names(), (QStringList{"1.mp3", "2.mp3"}));
                } else {
                    EXPECT_EQ(Names(), cmd.renamedWhenYes);
                    // Msgbox at 1 drops the question but not the summary.
                    EXPECT_EQ(ui.boxes.size(), msgbox == 0 ? 2u : 1u) << "confirmation and summary";
                }
            }
        }
    }
}

TEST_F(ApplyCommandTest, ApplyThisReportsEveryErrorAndKeepsErrSkip) {
    // Set to skip errors, yet applying the selected item has to tell its failure. The setting must
    // still be 1 afterwards, or later batches would stop at errors the user chose to skip.
    session.settings.ErrSkip = 1;
    const ItemIndex i = AddFile("1.mp3", "bad?", false);
    Select(i);
    CmdApplyThis(session, reporter);
    EXPECT_EQ(Prompts(), std::vector<QString>{Lines(QStringLiteral("リネーム名に不正な文字が含まれています"),
                                                    kFailedToApply)});
    EXPECT_EQ(session.settings.ErrSkip, 1);
    EXPECT_TRUE(Item(i).Checked);
    EXPECT_EQ(view.panels[2], QStringLiteral("チェック数： 1"));

    session.settings.UpdateErrChk = 0;
    // The first failure set the mark. It is taken away so that the second run shows whether
    // UpdateErrChk at 0 leaves it off.
    session.list.SetChecked(i, false);
    CmdApplyThis(session, reporter);
    EXPECT_FALSE(Item(i).Checked);
}

TEST_F(ApplyCommandTest, ApplyThisSuccess) {
    for (qint16 updateRemChk : {1, 0}) {
        session.list.RemoveAll();
        ui.boxes.clear();
        session.settings.UpdateRemChk = updateRemChk;
        const QString from = QString::number(updateRemChk) + ".mp3";
        const ItemIndex i = AddFile(from, "done" + QString::number(updateRemChk), true);
        // The command acts on the selection; the check mark plays no part in choosing the item.
        Select(i);
        CmdApplyThis(session, reporter);
        EXPECT_TRUE(QFile::exists(PathOf("done" + QString::number(updateRemChk) + ".mp3")));
        // A single apply does not ask first, so its one box is the report of success.
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].prompt, QStringLiteral("選択されたアイテムの適応が完了しました"));
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ファイルに適応"));
        EXPECT_EQ(Item(i).Checked, updateRemChk == 0);
    }
}

TEST_F(ApplyCommandTest, ApplyThisWithoutSelectionDoesNothing) {
    AddFile("1.mp3", "one");
    // A marker text, to show that the panel is not even refreshed. The item is checked but not
    // selected, so a check mark cannot take the place of a selection.
    view.panels[2] = "before";
    CmdApplyThis(session, reporter);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Names(), QStringList{"1.mp3"});
    EXPECT_EQ(view.panels[2], "before");
}

}  // namespace
}  // namespace saffrel::test

namespace saffrel::test {
namespace {

TEST(ApplyFailureText, NamesWhereAStrandedFileNowIs) {
    // Filled in by hand, since the message depends on these fields alone and needs no file or
    // session.
    ApplyOutcome outcome;
    outcome.result = ApplyResult::NameTaken;
    outcome.strandedAt = QStringLiteral("/m/SONG.saffrel-tmp-1.MP3");
    const MessageText text = ComposeMessage(outcome);
    EXPECT_EQ(text.prompt,
              QStringLiteral("リネーム名と同名のファイルが存在します\r\nファイルに適応できませんでした\r\n"
                             "ファイルは次の名前で残っています: /m/SONG.saffrel-tmp-1.MP3"));
    EXPECT_EQ(text.icon, MsgIcon::Exclamation);
    // Here the file sits under the name it was to get, while the file another program saved there
    // was moved aside. Each path adds a line of its own, the stranded one first.
    outcome.strandedAt = QStringLiteral("/m/b.mp3");
    outcome.keptAt = QStringLiteral("/m/b.saffrel-kept-2.mp3");
    EXPECT_EQ(ComposeMessage(outcome).prompt,
              QStringLiteral("リネーム名と同名のファイルが存在します\r\nファイルに適応できませんでした\r\n"
                             "ファイルは次の名前で残っています: /m/b.mp3\r\n"
                             "同じ名前で他のプログラムが保存したファイルは次の名前で残っています: "
                             "/m/b.saffrel-kept-2.mp3"));
    // Without the paths the text shrinks to its two usual lines, with no empty line or bare label
    // left at the end.
    outcome.strandedAt.clear();
    outcome.keptAt.clear();
    EXPECT_EQ(ComposeMessage(outcome).prompt,
              QStringLiteral("リネーム名と同名のファイルが存在します\r\nファイルに適応できませんでした"));
}

}  // namespace
}  // namespace saffrel::test
