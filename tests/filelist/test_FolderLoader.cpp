// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "core/MessageBoxReporter.h"
#include "core/MessageTexts.h"
#include "filelist/FolderLoader.h"
#include "platform/FileSystemOps.h"
#include "support/FakeMainView.h"
#include "support/Id3Builder.h"
#include "support/MidiBuilder.h"
#include "support/PermissionBits.h"
#include "support/ScriptedInteraction.h"

using namespace saffrel;
using saffrel::test::FakeMainView;
using saffrel::test::ScriptedInteraction;
namespace t = saffrel::test;

namespace {

// Two sentences joined by a line break, since a box shows them as one prompt and the tests compare
// it whole.
const QString kNoFilesPrompt = QStringLiteral("指定されたフォルダ内にファイルが見つかりませんでした") +
                               QStringLiteral("\r\n") + QStringLiteral("別のフォルダを参照しますか");
const QString kFolderTitle = QStringLiteral("フォルダ参照");

// The size is 228 bytes whatever the texts: 100 of fake audio and the 128 of an ID3v1 trailer. The
// test of the padded sizes relies on that number.
t::Bytes TaggedMp3(const char* title, const char* artist) {
    t::Id3v1Fields fields;
    fields.title = t::Ascii(title);
    fields.artist = t::Ascii(artist);
    return t::Join({t::FakeAudio(100), t::Id3v1Trailer(fields)});
}

class FolderLoaderTest : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    ScriptedInteraction ui;
    FakeMainView view;
    std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    Session session{ui, view, *fs};
    MessageBoxReporter reporter{ui};

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        // The last state every load must leave behind, whatever happened.
        view.mainEnabled = true;
    }

    // Ends in a slash, the form in which a load stores DirPath, so the two can be compared
    // directly.
    QString Dir() const { return tmp.path() + QLatin1Char('/'); }
    // Creates missing parent folders first, so a test can name a file deep in a tree. Without
    // bytes the file is empty, which is enough for it to be loaded as an item.
    QString Write(const QString& relative, const t::Bytes& bytes = {}) {
        const QString path = Dir() + relative;
        QDir().mkpath(QFileInfo(path).path());
        t::WriteFile(path, bytes);
        return path;
    }
    // Builds the policy from the settings as they are at the time of the call. A test can
    // therefore change LoadRemove or SubFolder between two loads and see the effect on the second.
    void Load(bool showDialog) {
        const Settings& settings = session.settings;
        LoadFolder(session, LoadPolicy{showDialog, settings.LoadRemove == 1, settings.SubFolder == 1, 0},
                   reporter);
    }
    // Queues the folder that the dialog will return. An answer serves one dialog, so each load
    // needs its own.
    void LoadWithDialog(const QString& folder) {
        view.folderAnswers.push_back(folder);
        Load(true);
    }
    QStringList Locations() const {
        QStringList out;
        for (const FileItem& item : session.list.Items()) out << item.Location;
        return out;
    }
    // What has to hold after a load however it ended, whether complete, cancelled or failed: the
    // main window is usable, the list is visible, the progress window is gone and no cancel
    // request is left for the next load.
    void ExpectIdle() {
        EXPECT_TRUE(view.mainEnabled);
        EXPECT_TRUE(view.listShown);
        EXPECT_FALSE(view.overlayShown);
        EXPECT_FALSE(view.progress.alive);
        EXPECT_EQ(ui.busyDepth, 0);
        EXPECT_FALSE(session.CancelRequested);
    }
};

TEST_F(FolderLoaderTest, LoadsTheFoldersFilesWithEverythingAnItemHolds) {
    // The mixed case of the extension must still pass the filter, and the spaces at the end of the
    // title must be gone from the item.
    const QString mp3 = Write(QStringLiteral("Song.Mp3"), TaggedMp3("Title  ", "Artist"));
    const QString midi = Write(QStringLiteral("tune.mid"),
                               t::MidiFile(1, 480,
                                           {t::Join({t::MetaEvent(0x03, t::B("Tune")),
                                                     t::MetaEvent(0x02, t::B("(c) me")), t::EndOfTrack()})}));
    // A file without an extension passes the filter, while notes.txt below does not.
    const QString readme = Write(QStringLiteral("README"), t::B("hello"));
    Write(QStringLiteral("notes.txt"), t::B("filtered out"));
    session.settings.DirPath = QStringLiteral("/somewhere/else/");

    LoadWithDialog(tmp.path());

    ASSERT_EQ(view.folderDialogTitles.size(), 1u);
    EXPECT_EQ(view.folderDialogTitles[0],
              QStringLiteral("リネームするファイルが格納されているフォルダを選択してください"));
    EXPECT_EQ(view.folderDialogInitial[0], QStringLiteral("/somewhere/else/"));
    EXPECT_EQ(session.settings.DirPath, Dir());
    EXPECT_TRUE(ui.boxes.empty());
    ExpectIdle();

    QStringList found = Locations();
    // Sorting makes the check independent of the order of loading. Upper case sorts before lower
    // case, so README and Song.Mp3 come ahead of tune.mid.
    found.sort();
    ASSERT_EQ(found, (QStringList{readme, mp3, midi}));
    for (const FileItem& item : session.list.Items()) {
        EXPECT_TRUE(item.Checked);
        EXPECT_FALSE(item.Selected);
        EXPECT_TRUE(item.IconKey.startsWith(QStringLiteral("ICONKEY"))) << item.IconKey.toStdString();
        // The longest size is that of the MP3, 100 + 128 = 228 bytes. The five bytes of README are
        // therefore shown as "  5".
        EXPECT_EQ(item.SizeText.size(), 3);  // padded to the longest, "228"
        if (item.Location == mp3) {
            EXPECT_EQ(item.RenameName, QStringLiteral("Song"));
            EXPECT_EQ(item.Title, QStringLiteral("Title"));
            EXPECT_EQ(item.Artist, QStringLiteral("Artist"));
            EXPECT_EQ(item.Kind, QStringLiteral("MP3"));
            EXPECT_EQ(item.SizeText, QStringLiteral("228"));
        } else if (item.Location == midi) {
            EXPECT_EQ(item.Title, QStringLiteral("Tune"));
            EXPECT_EQ(item.Artist, QStringLiteral("(c) me"));
            EXPECT_EQ(item.Kind, QStringLiteral("MIDI"));
        } else {
            EXPECT_EQ(item.RenameName, QStringLiteral("README"));
            EXPECT_EQ(item.Kind, QString());
            // A file of no known kind gets dashes as its title and an empty kind, yet it is listed
            // and checked like the others.
            EXPECT_EQ(item.Title, QStringLiteral("---"));
            EXPECT_EQ(item.SizeText, QStringLiteral("  5"));
        }
    }
    EXPECT_EQ(view.panels[2], QStringLiteral("チェック数： 3"));
    EXPECT_EQ(view.panels[3], QStringLiteral("アイテム数：  3"));
    EXPECT_EQ(view.progressWindowsCreated, 1);
    EXPECT_EQ(view.progress.picture, 102);
    // The range is the number of files and the value ends on it, so the last caption reads 100%.
    // ReloadAll differs here: its range is n - 1.
    EXPECT_EQ(view.progress.range, 3);
    EXPECT_EQ(view.progress.value, 3);
    EXPECT_EQ(view.progress.caption, QStringLiteral("ファイル情報解析中...  100% 完了しました"));
    // Only the start is compared, because the text after it names what was being searched.
    EXPECT_TRUE(view.overlayCaption.startsWith(QStringLiteral("フォルダ内を検索しています...\n検索対象 : ")));
}

TEST_F(FolderLoaderTest, ProgressCaptionsCountUpInWholePercent) {
    for (int i = 0; i < 3; ++i) Write(QStringLiteral("f%1.mp3").arg(i));
    QStringList captions;
    ui.onPump = [&] {
        // The hook also runs during the search for files, when the caption is a different one. The
        // prefix keeps those out of the collected list.
        if (view.progress.caption.startsWith(QStringLiteral("ファイル情報解析中")))
            captions << view.progress.caption;
    };
    Load(false);  // DirPath is empty: nothing happens
    EXPECT_TRUE(captions.isEmpty());
    session.settings.DirPath = tmp.path();
    Load(false);
    // Percentages are cut off, not rounded: 2 of 3 files is 66.7 percent and shows as 66%.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("ファイル情報解析中...  33% 完了しました"),
                                     QStringLiteral("ファイル情報解析中...  66% 完了しました"),
                                     QStringLiteral("ファイル情報解析中...  100% 完了しました")}));
}

TEST_F(FolderLoaderTest, CancelledDialogChangesNothing) {
    session.settings.DirPath = QStringLiteral("/kept/");
    // No folder answer has been queued, which the view treats as a cancelled dialog.
    Load(true);
    EXPECT_EQ(session.settings.DirPath, QStringLiteral("/kept/"));
    EXPECT_EQ(view.progressWindowsCreated, 0);
    EXPECT_EQ(session.list.Count(), 0);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FolderLoaderTest, AFolderAlreadyLoadedIsRefusedWithoutSubfolders) {
    Write(QStringLiteral("a.mp3"));
    LoadWithDialog(tmp.path());
    ASSERT_EQ(session.list.Count(), 1);
    // Added after the first load. The count staying at 1 shows that the refused load did not pick
    // up new files.
    Write(QStringLiteral("b.mp3"));

    // The first load named the folder without the slash at the end. Both spellings must be
    // recognised as the same folder.
    LoadWithDialog(tmp.path() + QLatin1Char('/'));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt,
              Dir() + QStringLiteral("\r\n\r\n") + QStringLiteral("既にこのフォルダは読み込まれています"));
    EXPECT_EQ(ui.boxes[0].title, kFolderTitle);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    // Still the window of the first load: the refusal comes before a new one is created.
    EXPECT_EQ(view.progressWindowsCreated, 1);
    EXPECT_EQ(session.list.Count(), 1);
    EXPECT_EQ(session.settings.DirPath, Dir());

    // With subfolders there is no message: the known file is skipped, the new one added.
    session.settings.SubFolder = 1;
    LoadWithDialog(tmp.path());
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(Locations(), (QStringList{Dir() + QStringLiteral("a.mp3"), Dir() + QStringLiteral("b.mp3")}));
    ExpectIdle();
}

TEST_F(FolderLoaderTest, AFolderWhoseItemsWereRemovedCanBeLoadedAgain) {
    Write(QStringLiteral("a.mp3"));
    LoadWithDialog(tmp.path());
    // Empties the list but leaves DirPath set. The refusal must thus depend on the items present,
    // not on which folder was loaded last.
    session.list.Remove(1);
    LoadWithDialog(tmp.path());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(session.list.Count(), 1);
}

TEST_F(FolderLoaderTest, NoFilesAsksForAnotherFolder) {
    QDir().mkpath(Dir() + QStringLiteral("empty"));
    Write(QStringLiteral("full/x.mp3"));

    ui.Answer(MsgAnswer::No);
    LoadWithDialog(Dir() + QStringLiteral("empty"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt, kNoFilesPrompt);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui.boxes[0].title, kFolderTitle);
    EXPECT_EQ(session.list.Count(), 0);
    ExpectIdle();

    // Yes opens the dialog again, starting from the folder that had no files.
    ui.boxes.clear();
    ui.Answer(MsgAnswer::Yes);
    view.folderAnswers = {Dir() + QStringLiteral("empty"), Dir() + QStringLiteral("full")};
    Load(true);
    EXPECT_EQ(ui.boxes.size(), 1u);
    // Counts the dialogs of the whole test: one from the first load and two from the second. Index
    // 2 is the one reopened after Yes.
    ASSERT_EQ(view.folderDialogInitial.size(), 3u);
    EXPECT_EQ(view.folderDialogInitial[2], Dir() + QStringLiteral("empty/"));
    EXPECT_EQ(Locations(), QStringList{Dir() + QStringLiteral("full/x.mp3")});
    ExpectIdle();
}

TEST_F(FolderLoaderTest, WithoutTheDialogNothingFoundShowsNothing) {
    QDir().mkpath(Dir() + QStringLiteral("empty"));
    // An empty folder and a missing one are treated alike here: no message, no items, and DirPath
    // still moves to the folder with a slash added.
    for (const QString& folder :
         QStringList{Dir() + QStringLiteral("empty"), Dir() + QStringLiteral("missing")}) {
        LoadFolderFromArgument(session, folder, reporter, 0);
        EXPECT_TRUE(ui.boxes.empty()) << folder.toStdString();
        EXPECT_EQ(session.list.Count(), 0);
        EXPECT_EQ(session.settings.DirPath, folder + QLatin1Char('/'));
        ExpectIdle();
    }
}

TEST_F(FolderLoaderTest, TrashFoldersAreNeverLoaded) {
    const QString trash = Dir() + QStringLiteral("home/.local/share/Trash/files");
    Write(QStringLiteral("home/.local/share/Trash/files/gone.mp3"));
    // The file in the trash exists but is not counted, so the load ends in the question asked for
    // a folder without files.
    ui.Answer(MsgAnswer::No);
    LoadWithDialog(trash);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt, kNoFilesPrompt);
    EXPECT_EQ(session.list.Count(), 0);

    LoadFolderFromArgument(session, trash, reporter, 0);
    EXPECT_EQ(session.list.Count(), 0);

    // Recognised are .Trash- with a number, a .trash folder and .local/share/trash, the last two
    // shown here in varying case.
    for (const char* path :
         {"/media/u/.Trash-1000/files/a.mp3", "/mnt/.trash/a.mp3", "/home/u/.LOCAL/share/trash/a"})
        EXPECT_TRUE(IsTrashPath(QString::fromLatin1(path))) << path;
    // A plain folder called trash, a suffix that is not a number and a file whose name begins with
    // Trash are ordinary paths.
    for (const char* path : {"/home/u/Music/trash/a.mp3", "/mnt/.Trash-x/a.mp3", "/home/u/Trash.mp3"})
        EXPECT_FALSE(IsTrashPath(QString::fromLatin1(path))) << path;
}

TEST_F(FolderLoaderTest, ReplacingTheListAndTheCommandLineThatNeverDoes) {
    Write(QStringLiteral("one/a.mp3"));
    Write(QStringLiteral("two/b.mp3"));
    Write(QStringLiteral("three/c.mp3"));
    LoadWithDialog(Dir() + QStringLiteral("one"));
    // From here on a load from the dialog replaces the list, while a folder from the command line
    // is still added to it. The setting itself must come out unchanged.
    session.settings.LoadRemove = 1;

    LoadFolderFromArgument(session, Dir() + QStringLiteral("two"), reporter, 0);
    EXPECT_EQ(session.settings.LoadRemove, 1);
    EXPECT_EQ(session.list.Count(), 2);
    EXPECT_EQ(view.playerResets, 0) << "adding to the list leaves the player alone";

    LoadWithDialog(Dir() + QStringLiteral("three"));
    EXPECT_EQ(Locations(), QStringList{Dir() + QStringLiteral("three/c.mp3")});
    EXPECT_EQ(view.playerResets, 1) << "the player forgets the file of the list it had";
    EXPECT_EQ(view.details.FileInfo, QStringLiteral("サイズ： --- バイト / 種類： ---"));
}

TEST_F(FolderLoaderTest, ARelativeCommandLineFolderBecomesAFullPath) {
    Write(QStringLiteral("rel/a.mp3"));
    // The current directory belongs to the whole process, so it is put back right after the load
    // for the sake of the tests that follow.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tmp.path()));
    LoadFolderFromArgument(session, QStringLiteral("rel"), reporter, 0);
    QDir::setCurrent(previous);
    // The temporary folder may be reached through a link. The system reports the current directory
    // with links resolved, so the expected path has to be resolved too.
    EXPECT_EQ(Locations(), QStringList{QDir(tmp.path()).canonicalPath() + QStringLiteral("/rel/a.mp3")});
}

TEST_F(FolderLoaderTest, LoadChkDecidesTheCheckMarks) {
    Write(QStringLiteral("a.mp3"));
    session.settings.LoadChk = 0;
    LoadWithDialog(tmp.path());
    ASSERT_EQ(session.list.Count(), 1);
    EXPECT_FALSE(session.list.Item(1).Checked);
    EXPECT_EQ(view.panels[2], QStringLiteral("チェック数： 0"));
}

TEST_F(FolderLoaderTest, CancelWhileSearchingAddsNothing) {
    for (int i = 0; i < 5; ++i) Write(QStringLiteral("f%1.mp3").arg(i));
    Write(QStringLiteral("kept/k.mp3"));
    LoadWithDialog(Dir() + QStringLiteral("kept"));
    // Set after the first load so that k.mp3 gets in undisturbed. The flag goes up the first time
    // events are handled, which is still during the search.
    ui.onPump = [&] { *view.cancelFlag = true; };
    LoadWithDialog(tmp.path());
    EXPECT_EQ(Locations(), QStringList{Dir() + QStringLiteral("kept/k.mp3")});
    EXPECT_TRUE(ui.boxes.empty());  // a cancel is no failure and asks nothing
    ExpectIdle();

    // When the load replaces the list, a cancelled search leaves it empty.
    session.settings.LoadRemove = 1;
    session.settings.DirPath = tmp.path();
    Load(false);
    // The old list is cleared before the search begins, so k.mp3 is gone although nothing takes
    // its place.
    EXPECT_EQ(session.list.Count(), 0);
    EXPECT_TRUE(ui.boxes.empty());
    ExpectIdle();
}

TEST_F(FolderLoaderTest, CancelWhileReadingKeepsTheFilesReadSoFar) {
    for (int i = 0; i < 6; ++i) Write(QStringLiteral("f%1.mp3").arg(i));
    ui.onPump = [&] {
        // The caption is checked along with the value so that the flag goes up while files are
        // being read, not during the search.
        if (view.progress.caption.startsWith(QStringLiteral("ファイル情報解析中")) &&
            view.progress.value == 3)
            *view.cancelFlag = true;
    };
    LoadWithDialog(tmp.path());
    // The third file was under way when the flag went up; the fourth never started.
    EXPECT_EQ(session.list.Count(), 3);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(view.panels[3], QStringLiteral("アイテム数：  3"));
    ExpectIdle();
}

TEST_F(FolderLoaderTest, FilesThatVanishBeforeTheyAreReadArePassedOver) {
    for (int i = 0; i < 4; ++i) Write(QStringLiteral("f%1.mp3").arg(i));
    ui.onPump = [&] {
        // At value 2 the second file is announced but not yet read. Deleting f1 here hits the file
        // about to be read, and f2 the one after it. Both are skipped without a message and f3
        // still loads.
        if (view.progress.caption.startsWith(QStringLiteral("ファイル情報解析中")) &&
            view.progress.value == 2) {
            QFile::remove(Dir() + QStringLiteral("f1.mp3"));
            // Replaced by a link to nothing, as a sync program's half-done rename can leave it.
            QFile::remove(Dir() + QStringLiteral("f2.mp3"));
            QFile::link(Dir() + QStringLiteral("nowhere"), Dir() + QStringLiteral("f2.mp3"));
        }
    };
    LoadWithDialog(tmp.path());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Locations(), (QStringList{Dir() + QStringLiteral("f0.mp3"), Dir() + QStringLiteral("f3.mp3")}));
    EXPECT_EQ(session.settings.DirPath, Dir());
    EXPECT_EQ(view.panels[3], QStringLiteral("アイテム数：  2"));
    ExpectIdle();
}

// Creates folders nested past the longest path the system accepts (root meets this too).
void MakeTooDeep(const QString& root, const char* fileAtTop) {
    // Each name is within the usual limit of 255 bytes, but 24 levels of 200 characters and a
    // slash make 4824, more than the 4096 that Linux allows for a path.
    const std::string name(200, 'd');
    // Works from one open folder to the next, since a single path to the deeper levels would be
    // refused as too long.
    int fd = ::open(root.toUtf8().constData(), O_RDONLY | O_DIRECTORY);
    ::close(::openat(fd, fileAtTop, O_CREAT | O_WRONLY, 0600));
    for (int i = 0; i < 24; ++i) {
        ::mkdirat(fd, name.c_str(), 0700);
        // The new folder is opened relative to the current one, so the current one may be closed
        // only after this.
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    ::close(fd);
}

// Takes over fd and closes it. It goes down first and removes folders on the way back, because a
// folder must be empty to be removed. The 24 has to match the depth made by MakeTooDeep.
void RemoveTooDeep(int fd, int level) {
    const std::string name(200, 'd');
    if (level < 24) {
        RemoveTooDeep(::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY), level + 1);
        ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
    ::close(fd);
}

TEST_F(FolderLoaderTest, AFailureDeeperInTheTreeGivesTheSecondMessageWithItsCode) {
    MakeTooDeep(tmp.path(), "top.mp3");
    session.settings.SubFolder = 1;
    LoadWithDialog(tmp.path());
    // Comes before the checks, so that a fatal one cannot leave the deep tree behind. It goes
    // through folder handles for the same reason as the creation.
    RemoveTooDeep(::open(tmp.path().toUtf8().constData(), O_RDONLY | O_DIRECTORY), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt,
              QStringLiteral("検索中にエラーが発生しました") + QStringLiteral("\r\n") +
                  QStringLiteral("ファイルの読み込みを中断しました (%1)").arg(ENAMETOOLONG));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(session.list.Count(), 0);  // the search never got to reading
    // A failed search clears DirPath, so the folder is not kept as the current one.
    EXPECT_EQ(session.settings.DirPath, QString());
    ExpectIdle();
}

TEST_F(FolderLoaderTest, ARootThatCannotBeReachedGivesTheFirstMessage) {
    Write(QStringLiteral("kept.mp3"));
    LoadWithDialog(tmp.path());
    // A folder name longer than any file system takes is refused as a bad name.
    session.settings.DirPath = Dir() + QString(300, QLatin1Char('n'));
    Load(false);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(
        ui.boxes[0].prompt,
        QStringLiteral("指定されたパスにアクセスできません。メディアが挿入されているか確認してください") +
            QStringLiteral("\r\n") + QStringLiteral("ファイルを読み込めませんでした"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.boxes[0].title, kFolderTitle);
    // The item from the earlier load stays: a folder that cannot be reached does not touch the
    // list.
    EXPECT_EQ(session.list.Count(), 1);
    EXPECT_EQ(session.settings.DirPath, QString());
    ExpectIdle();
}

// The folders get mode 0700 back at the end, since the temporary directory cannot be cleaned up
// while it holds folders that may not be entered. The page needs no such step, because deleting a
// file depends on its folder's permissions.
TEST_F(FolderLoaderTest, PermissionFailures) {
    t::PermissionBitsApply bits;
    // Permission bits do not stop root, for example, and the failures below would then not occur.
    if (!bits.Active()) GTEST_SKIP() << "permission bits do not apply here";
    Write(QStringLiteral("locked/a.mp3"));
    Write(QStringLiteral("open/a.mp3"));
    Write(QStringLiteral("open/sub/b.mp3"));
    Write(QStringLiteral("open/sub2/c.mp3"));
    Write(QStringLiteral("page/p.html"), t::B("<title>x</title>"));
    ::chmod((Dir() + QStringLiteral("locked")).toUtf8().constData(), 0);
    ::chmod((Dir() + QStringLiteral("open/sub")).toUtf8().constData(), 0);
    ::chmod((Dir() + QStringLiteral("open/sub2")).toUtf8().constData(), 0);
    ::chmod((Dir() + QStringLiteral("page/p.html")).toUtf8().constData(), 0);

    // The folder itself keeps the failure message.
    LoadWithDialog(Dir() + QStringLiteral("locked"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(session.list.Count(), 0);

    // Unreadable subfolders are passed over, the rest loads, and one message names them afterwards.
    session.settings.SubFolder = 1;
    LoadWithDialog(Dir() + QStringLiteral("open"));
    ASSERT_EQ(ui.boxes.size(), 2u);
    // Each folder has a line of its own and ends in a slash. Both go into one message, shown after
    // the rest has been loaded.
    EXPECT_EQ(ui.boxes[1].prompt, QStringLiteral("次のフォルダは読み込めませんでした\r\n") + Dir() +
                                      QStringLiteral("open/sub/\r\n") + Dir() + QStringLiteral("open/sub2/"));
    EXPECT_EQ(ui.boxes[1].title, kFolderTitle);
    EXPECT_EQ(ui.boxes[1].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.boxes[1].buttons, MsgButtons::Ok);
    EXPECT_EQ(Locations(), QStringList{Dir() + QStringLiteral("open/a.mp3")});

    // A page that cannot be read gets an empty title, like the files of the other readers.
    session.settings.FilterChk = 0;
    LoadWithDialog(Dir() + QStringLiteral("page"));
    EXPECT_EQ(ui.boxes.size(), 2u);
    ASSERT_EQ(session.list.Count(), 2);
    EXPECT_EQ(session.list.Item(2).Title, QString());

    ::chmod((Dir() + QStringLiteral("locked")).toUtf8().constData(), 0700);
    ::chmod((Dir() + QStringLiteral("open/sub")).toUtf8().constData(), 0700);
    ::chmod((Dir() + QStringLiteral("open/sub2")).toUtf8().constData(), 0700);
    ExpectIdle();
}

TEST(FoldersPassedOverText, NamesTenFoldersAndCountsTheRest) {
    FoldersPassedOver passed;
    // Twelve folders are two more than the message names, so the last line has to say that 2
    // others follow.
    for (int i = 1; i <= 12; ++i) passed.folders << QStringLiteral("/f%1/").arg(i);
    QString expected = QStringLiteral("次のフォルダは読み込めませんでした");
    for (int i = 1; i <= 10; ++i) expected += QStringLiteral("\r\n/f%1/").arg(i);
    expected += QStringLiteral("\r\nほか 2 個のフォルダ");
    EXPECT_EQ(ComposeMessage(passed).prompt, expected);
    // Leaves exactly ten, the most that are named one by one. The line counting the rest must then
    // disappear.
    passed.folders.removeLast();
    passed.folders.removeLast();
    EXPECT_FALSE(ComposeMessage(passed).prompt.contains(QStringLiteral("ほか")));
}

TEST_F(FolderLoaderTest, OddNamesAndLinkCyclesLoadExactlyOnce) {
    // Line breaks, quotes, backslashes and colons are all valid in POSIX file names, and would go
    // wrong if paths were split or escaped as text on the way.
    const QStringList names{QStringLiteral("new\nline.mp3"), QStringLiteral("\"quoted\".mp3"),
                            QStringLiteral("back\\slash.mp3"), QStringLiteral("c:olon.mp3")};
    for (const QString& name : names) Write(QStringLiteral("sub/") + name);
    // The link inside sub points back to the top folder. A search that followed it without
    // noticing would find the same files again under ever longer paths.
    ASSERT_EQ(
        ::symlink(tmp.path().toUtf8().constData(), (Dir() + QStringLiteral("sub/loop")).toUtf8().constData()),
        0);
    session.settings.SubFolder = 1;
    LoadWithDialog(tmp.path());
    ASSERT_EQ(session.list.Count(), 4);
    for (const FileItem& item : session.list.Items()) {
        // Cuts off the top folder and the four characters of "sub/", leaving the bare file name.
        const QString name = item.Location.mid(Dir().size() + 4);
        EXPECT_TRUE(names.contains(name)) << item.Location.toStdString();
        EXPECT_EQ(item.RenameName + QStringLiteral(".mp3"), name);
    }
}

TEST_F(FolderLoaderTest, AddFileAppendsOneItemOrReportsWhyNot) {
    const QString path = Write(QStringLiteral("one.wav"), t::B("RIFF"));
    // The result is an error if there was one, so a false value means the file was added.
    EXPECT_FALSE(AddFile(session, path));
    ASSERT_EQ(session.list.Count(), 1);
    EXPECT_EQ(session.list.Item(1).Kind, QStringLiteral("WAVE"));
    EXPECT_EQ(session.list.Item(1).Title, QStringLiteral("---"));
    EXPECT_EQ(session.list.Item(1).SizeText, QStringLiteral("4"));
    // For a missing file the system's error code comes back, and the list stays as it was.
    const auto error = AddFile(session, Dir() + QStringLiteral("missing.wav"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ENOENT);
    EXPECT_EQ(session.list.Count(), 1);
}

TEST(IconKeyForFile, NamesTheMimeTypeIconAndSharesItPerExtension) {
    // The key is ICONKEY followed by the MIME type with its slash turned into a dash: audio/mpeg
    // becomes audio-mpeg.
    EXPECT_EQ(IconKeyForFile(QStringLiteral("/a/song.mp3")), QStringLiteral("ICONKEYaudio-mpeg"));
    EXPECT_EQ(IconKeyForFile(QStringLiteral("/b/other.mp3")), IconKeyForFile(QStringLiteral("/a/song.mp3")));
    EXPECT_EQ(IconKeyForFile(QStringLiteral("/a/page.html")), QStringLiteral("ICONKEYtext-html"));
    // Without an extension the type may vary from system to system, so only the prefix is checked.
    EXPECT_TRUE(IconKeyForFile(QStringLiteral("/a/README")).startsWith(QStringLiteral("ICONKEY")));
}

}  // namespace
