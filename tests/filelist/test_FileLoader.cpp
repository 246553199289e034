// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "core/MessageBoxReporter.h"
#include "core/basFileControl.h"
#include "filelist/FileLoader.h"
#include "filelist/ListCommands.h"
#include "platform/FileSystemOps.h"
#include "support/ByteFiles.h"
#include "support/FakeMainView.h"
#include "support/Id3Builder.h"
#include "support/ScriptedInteraction.h"

using namespace saffrel;
namespace t = saffrel::test;

namespace {

// The result is 100 bytes of fake audio with an ID3v1 trailer behind it. That trailer has a fixed
// length of 128 bytes, so the file comes to 228 bytes whatever the title.
t::Bytes TaggedMp3(const char* title) {
    t::Id3v1Fields fields;
    fields.title = t::Ascii(title);
    return t::Join({t::FakeAudio(100), t::Id3v1Trailer(fields)});
}

class FileLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a folder
        // that could not be created.
        ASSERT_TRUE(tmp.isValid());
        // Loaded items start out checked in these tests. A test that needs the opposite sets
        // LoadChk to 0 itself before it loads or reloads.
        session.settings.LoadChk = 1;
    }
    // Returns the very string that is then passed to LoadFile, so tests can compare it directly
    // with an item's Location.
    QString Write(const QString& name, const t::Bytes& bytes = TaggedMp3("T")) {
        const QString path = tmp.filePath(name);
        t::WriteFile(path, bytes);
        return path;
    }
    // Keeps the list's own order, so a comparison with the result checks the order of the items as
    // well as which ones are there.
    QStringList Locations() const {
        QStringList out;
        for (const FileItem& item : session.list.Items()) out << item.Location;
        return out;
    }

    QTemporaryDir tmp;
    // Members are initialised in the order they are declared. ui, view and fs must stay above
    // session, which is built from them, and ui above reporter.
    t::ScriptedInteraction ui;
    t::FakeMainView view;
    std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    Session session{ui, view, *fs};
    MessageBoxReporter reporter{ui};
};

TEST_F(FileLoaderTest, AddsAtTheEndPaddedAndCounted) {
    const QString small = Write(QStringLiteral("a.mp3"), t::Bytes(5));
    const QString large = Write(QStringLiteral("b.mp3"), t::Bytes(12345));
    LoadFile(session, small, false, reporter);
    // Selects the first item so that the second load has a selection to clear; otherwise the
    // AnySelected check below would prove nothing. Items count from 1.
    session.list.SetSelected(1, true);
    LoadFile(session, large, false, reporter);
    EXPECT_EQ(Locations(), (QStringList{small, large}));
    // "12,345" is six characters long, so the 5 of the earlier item gets five spaces in front when
    // the longer size arrives.
    EXPECT_EQ(session.list.Item(1).SizeText, QStringLiteral("     5")) << "padded again to the longest";
    EXPECT_EQ(session.list.Item(2).SizeText, QStringLiteral("12,345"));
    EXPECT_TRUE(session.list.Item(2).Checked) << "LoadChk 1";
    EXPECT_FALSE(session.list.AnySelected()) << "padding deselects every item";
    EXPECT_EQ(view.panels[3], QStringLiteral("アイテム数：  2"));
    EXPECT_EQ(ui.busyDepth, 0);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FileLoaderTest, AlreadyLoadedFileIsReportedAndChangesNothing) {
    const QString path = Write(QStringLiteral("a.mp3"));
    LoadFile(session, path, false, reporter);
    // Marks the item with an edit. If the second load replaced the item, the count would still be
    // 1, but the edited name would be gone.
    session.list.SetRenameName(1, QStringLiteral("edited"));
    LoadFile(session, path, false, reporter);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt, path + QStringLiteral("\r\n\r\n既にこのファイルは読み込まれています"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ファイル読み込み"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(session.list.Count(), 1);
    EXPECT_EQ(session.list.Item(1).RenameName, QStringLiteral("edited"));
    // A reload does not ask.
    LoadFile(session, path, true, reporter);
    EXPECT_EQ(ui.boxes.size(), 1u);
}

// Covers a pipe, a link without a target, a folder and a missing path. Opening a pipe for reading
// waits for a writer, so a loader that opened it before checking its type would hang here.
TEST_F(FileLoaderTest, PathsThatNameNoRegularFileArePassedOverSilently) {
    const QString fifo = tmp.filePath(QStringLiteral("pipe.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString dangling = tmp.filePath(QStringLiteral("link.mp3"));
    ASSERT_EQ(::symlink("/nonexistent/target.mp3", QFile::encodeName(dangling).constData()), 0);
    const QString hidden = Write(QStringLiteral(".hidden.mp3"));
    for (const QString& path : {fifo, dangling, tmp.path(), tmp.filePath(QStringLiteral("missing.mp3"))})
        LoadFile(session, path, false, reporter);
    EXPECT_EQ(session.list.Count(), 0);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(ui.busyDepth, 0);
    LoadFile(session, hidden, false, reporter);
    EXPECT_EQ(Locations(), QStringList{hidden}) << "a hidden file counts";
}

TEST_F(FileLoaderTest, FailureShowsCodeDescriptionAndTheLastWordsWithoutABreak) {
    // The file really exists, so the load gets past the check for a regular file and the failure
    // comes from the maker passed in as the last argument.
    const QString path = Write(QStringLiteral("a.mp3"));
    const FileItemMaker failing = [](const QString&, const Settings&) {
        FileItemResult r;
        r.error = ReadError{5, QStringLiteral("Input/output error")};
        return r;
    };
    LoadFile(session, path, false, reporter, failing);
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The code and the description are separated by a space, but the closing words follow the
    // description directly.
    EXPECT_EQ(ui.boxes[0].prompt, QStringLiteral("5 Input/output errorファイルを読み込めませんでした"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ファイル読み込み"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(view.panels[3], QStringLiteral("アイテム数：  0"));
    EXPECT_EQ(ui.busyDepth, 0);
    // Silent loads say nothing about it.
    LoadFile(session, path, true, reporter, failing);
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(FileLoaderTest, OpenDialogFilterListAndItsFirstPattern) {
    const std::vector<FileFilter> filters = OpenDialogFilters(session.settings);
    // Entries are compared by position, so their order matters. The first one repeats its patterns
    // in the display text, and index 1 is the media entry that the extra formats extend.
    const std::pair<const char*, const char*> expected[] = {
        {"ファイル (*.mid;*.midi;*.wav;*.mp3;*.mpg;*.mpeg;*.avi)",
         "*.mid;*.midi;*.wav;*.mp3;*.mpg;*.mpeg;*.avi"},
        {"すべてのメディアファイル", "*.mid;*.mp3;*.mpeg;*.mpe;*.mpg;*.avi;*.wav"},
        {"MIDIファイル", "*.mid"},
        {"MP3ファイル", "*.mp3"},
        {"WAVEファイル", "*.wav"},
        {"MPEGファイル", "*.mpe;*.mpg;*.mpeg"},
        {"AVIファイル", "*.avi"},
    };
    // Must be fatal: the loop runs to filters.size() and indexes expected with it, so a longer
    // list would read past the array.
    ASSERT_EQ(filters.size(), std::size(expected));
    for (size_t i = 0; i < filters.size(); ++i) {
        EXPECT_EQ(filters[i].display, QString::fromUtf8(expected[i].first)) << i;
        EXPECT_EQ(filters[i].patterns, QString::fromUtf8(expected[i].second)) << i;
    }

    // With the extra formats on, only the media entry grows, by their patterns.
    const std::vector<FileFilter> extra = OpenDialogFilters(session.settings, true);
    ASSERT_EQ(extra.size(), filters.size());
    for (size_t i = 0; i < filters.size(); ++i) {
        EXPECT_EQ(extra[i].display, filters[i].display) << i;
        if (i != 1) {
            EXPECT_EQ(extra[i].patterns, filters[i].patterns) << i;
        }
    }
    // The extra patterns come after the seven usual ones, whose order stays as it was.
    EXPECT_EQ(extra[1].patterns,
              QStringLiteral("*.mid;*.mp3;*.mpeg;*.mpe;*.mpg;*.avi;*.wav;*.flac;*.ogg;*.oga;*.opus;"
                             "*.m4a;*.mp4;*.m4v;*.wma;*.aif;*.aiff"));
    // Passing false gives the same patterns as leaving the argument out.
    const std::vector<FileFilter> off = OpenDialogFilters(session.settings, false);
    for (size_t i = 0; i < filters.size(); ++i) EXPECT_EQ(off[i].patterns, filters[i].patterns) << i;

    Settings s;
    s.FilterChk = 0;
    EXPECT_EQ(OpenDialogPatterns(s), QStringLiteral("*.*"));
    s.FilterChk = 1;
    s.ExtEtc = s.ExtHTML = s.ExtMusic = s.ExtText = 0;
    EXPECT_EQ(OpenDialogPatterns(s), QStringLiteral("*.*")) << "no group chosen";
    s.ExtEtc = 1;
    // Each word of a group's text becomes one pattern: "txt log" turns into *.txt;*.log. The
    // ExtEtc group comes before ExtText, so *.doc is last.
    s.ExtEtcText = QStringLiteral("txt log");
    s.ExtText = 1;
    s.ExtTextText = QStringLiteral("doc");
    EXPECT_EQ(OpenDialogPatterns(s), QStringLiteral("*.txt;*.log;*.doc"));
}

TEST_F(FileLoaderTest, OpenCommandLoadsTheChosenFileAndRemembersItsPath) {
    const QString path = Write(QStringLiteral("b.mp3"));
    session.settings.DirPath = tmp.path() + QLatin1Char('/');
    // One answer is queued for two calls of the command. The second call finds none left, which
    // stands for a cancelled dialog.
    view.fileAnswers.push_back(path);
    CmdOpenFile(session, reporter);
    EXPECT_EQ(Locations(), QStringList{path});
    ASSERT_EQ(view.fileDialogTitles.size(), 1u);
    EXPECT_EQ(view.fileDialogTitles[0], QStringLiteral("ファイルを開く"));
    EXPECT_EQ(view.fileDialogInitial[0], tmp.path() + QLatin1Char('/'));
    EXPECT_EQ(session.settings.DirPath, path) << "the file's full path, not its folder";
    // Cancel changes nothing.
    CmdOpenFile(session, reporter);
    EXPECT_EQ(session.settings.DirPath, path);
    EXPECT_EQ(session.list.Count(), 1);
}

class ReloadTest : public FileLoaderTest {
  protected:
    // Loads one file at a time, so the list holds 1.mp3, 2.mp3 and 3.mp3 in that order.
    void LoadThree() {
        for (const char* name : {"1.mp3", "2.mp3", "3.mp3"})
            LoadFile(session, Write(QString::fromLatin1(name)), false, reporter);
    }
};

TEST_F(ReloadTest, CaptionsOfAThreeFileReload) {
    LoadThree();
    ReloadAll(session, 0);
    EXPECT_EQ(view.progress.range, 2) << "n - 1";
    // The first caption, with no spaces before the 0%, is shown ahead of the files. The others
    // follow the values 0, 1 and 2 out of a range of 2, which gives 0, 50 and 100 percent.
    EXPECT_EQ(view.progress.captions,
              (std::vector<QString>{QStringLiteral("ファイル情報解析中...0% 完了しました"),
                                    QStringLiteral("ファイル情報解析中...  0% 完了しました"),
                                    QStringLiteral("ファイル情報解析中...  50% 完了しました"),
                                    QStringLiteral("ファイル情報解析中...  100% 完了しました")}));
    EXPECT_EQ(view.progress.values, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(view.progress.picture, static_cast<int>(ProgressPicture::FolderSearch));
    EXPECT_TRUE(view.mainEnabled);
    EXPECT_TRUE(view.listShown);
    EXPECT_FALSE(view.overlayShown);
    EXPECT_EQ(ui.busyDepth, 0);
    EXPECT_EQ(session.list.Count(), 3);
}

TEST_F(ReloadTest, OneFileShowsZeroPercentAndTheRangeIsNeverBelowOne) {
    LoadFile(session, Write(QStringLiteral("1.mp3")), false, reporter);
    ReloadAll(session, 0);
    // With one file n - 1 would be 0, so the range is raised to 1. The only file is at value 0,
    // and the last caption therefore stays at 0%.
    EXPECT_EQ(view.progress.range, 1);
    EXPECT_EQ(view.progress.captions.back(), QStringLiteral("ファイル情報解析中...  0% 完了しました"));
}

TEST_F(ReloadTest, VanishedFilesDropOutTheRestKeepTheirOrderAndLoseTheirEdits) {
    LoadThree();
    // Turns the order into 3, 2, 1, so that the expected 3, 1 differs from the order of loading
    // and from that of the names.
    session.list.sort(FileItemList::ColLocation, Qt::DescendingOrder);
    for (ItemIndex i = 1; i <= 3; ++i) session.list.SetRenameName(i, QStringLiteral("edited"));
    // The items were loaded while LoadChk was 1. Unchecked items afterwards show that the reload
    // applies the setting as it is now and does not carry over the old marks.
    session.settings.LoadChk = 0;
    QFile::remove(tmp.filePath(QStringLiteral("2.mp3")));
    ReloadAll(session, 0);
    EXPECT_EQ(Locations(),
              (QStringList{tmp.filePath(QStringLiteral("3.mp3")), tmp.filePath(QStringLiteral("1.mp3"))}));
    for (const FileItem& item : session.list.Items()) {
        EXPECT_EQ(item.RenameName, BaseName(item.Location));
        EXPECT_FALSE(item.Checked) << "LoadChk 0";
    }
    EXPECT_EQ(view.panels[3], QStringLiteral("アイテム数：  2"));
}

TEST_F(ReloadTest, CancelKeepsTheItemsReloadedSoFar) {
    LoadThree();
    // Raises the flag while the second file is at hand, since values start at 0 for the first.
    // That file and the third are then missing from the list.
    ui.onPump = [&] {
        if (view.progress.value == 1) *view.cancelFlag = true;
    };
    ReloadAll(session, 0);
    EXPECT_EQ(Locations(), QStringList{tmp.filePath(QStringLiteral("1.mp3"))});
    // The request is cleared when the reload ends, so that it does not cancel the next operation
    // as well.
    EXPECT_FALSE(session.CancelRequested);
}

TEST_F(ReloadTest, CommandAsksResetsTheWindowAndPicksUpAPendingSwitch) {
    LoadThree();
    session.SettingsFilePath = tmp.filePath(QStringLiteral("saffrel.ini"));
    // The file on disk holds a switch that the running session has not taken over yet; the reload
    // has to read it from there.
    t::WriteFile(session.SettingsFilePath, t::Ascii("[Update]\nAutoUpdate=1\n"));
    view.details.AlterTitleEnabled = true;
    ui.Answer(MsgAnswer::Cancel);
    CmdReload(session, reporter, 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt,
              QStringLiteral("再読み込みを行うと現在の編集内容はすべて失われます。実行しますか"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("再読み込み"));
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(view.progressWindowsCreated, 0) << "cancelled";

    // The scripted Cancel was used up by the first call. With no answer queued, this call goes
    // ahead.
    CmdReload(session, reporter, 0);
    EXPECT_EQ(view.progressWindowsCreated, 1);
    EXPECT_FALSE(view.details.AlterTitleEnabled);
    EXPECT_EQ(view.playerResets, 1);
    EXPECT_EQ(session.settings.AutoUpdate, 1) << "the switch recorded in the file takes effect";
    EXPECT_EQ(view.panels[0], QStringLiteral("自動適応モード"));
}

}  // namespace
