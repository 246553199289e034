// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "support/ByteFiles.h"
#include "support/CliProcess.h"
#include "support/Id3Builder.h"
#include "support/ScopedWorkingFolder.h"

namespace saffrel {
namespace {

using test::Bytes;

using test::CliRun;

// A folder of tagged files and a settings file of its own for every test.
class CliRename : public ::testing::Test {
  protected:
    // A failed ASSERT here is fatal, so the test body is not run on a folder that could not be
    // made. One mkpath call creates both music and music/sub. The settings file is only named, not
    // written: a test that never calls Settings runs the command with a path at which no file
    // exists.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        music_ = dir_.filePath(QStringLiteral("music"));
        ASSERT_TRUE(QDir().mkpath(music_ + QStringLiteral("/sub")));
        ini_ = dir_.filePath(QStringLiteral("saffrel.ini"));
    }

    QString Music(const QString& name) const { return music_ + QLatin1Char('/') + name; }

    // Encoding 1 is UTF-16 in ID3v2, so a title such as 白い夏 can be stored as well as a Latin one.
    // The name may start with "sub/", because SetUp has made that folder.
    void TaggedV2(const QString& name, const QString& title) {
        Bytes tag = test::Id3v2Builder(3).Text("TIT2", 1, test::Utf16(title, false, true)).Build();
        tag.resize(tag.size() + 64, std::byte{0x55});  // a little audio after the tag
        test::WriteFile(Music(name), tag);
    }

    // The content has no tag header, so the file offers no title and shows what the command does
    // with an item that lacks one.
    void Plain(const QString& name) { test::WriteFile(Music(name), test::B("not a tag")); }

    // Truncate replaces the whole text, so a test may call this again for its next case. The file
    // is closed, and so flushed, when f goes out of scope, before the command can be started. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void Settings(const QByteArray& text) {
        QFile f(ini_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // Setting the variable over the inherited environment points the command at this test's
    // settings file, whatever the user's environment holds. The subcommand goes in front, so
    // callers pass only options and paths.
    CliRun Run(QStringList args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SAFFREL_SETTINGS"), ini_);
        args.prepend(QStringLiteral("rename"));
        return test::RunCli(QStringLiteral(SAFFREL_CLI), args, env);
    }

    static std::vector<QJsonObject> Objects(const QByteArray& out) { return test::JsonObjects(out); }

    // Sorted names, the root first and then sub, make two snapshots comparable with ==. Only names
    // are recorded, so a file lost to an overwrite shows as a shorter list. Hidden files are left
    // out, since the filter does not ask for them.
    QStringList Listing() const {
        QStringList names = QDir(music_).entryList(QDir::Files, QDir::Name);
        for (const QString& n : QDir(music_ + QStringLiteral("/sub")).entryList(QDir::Files, QDir::Name))
            names << QStringLiteral("sub/") + n;
        return names;
    }

    // Removes the folder and all its contents when the fixture is destroyed. Every test gets its
    // own fixture object, so no files carry over from one test to the next.
    QTemporaryDir dir_;
    QString music_;
    QString ini_;
};

// Runs the command twice without --apply, first on the file names alone and then on titles with
// subfolders, and compares the folder with a snapshot taken before both.
TEST_F(CliRename, DryRunProposesNamesAndTouchesNothing) {
    TaggedV2(QStringLiteral("a.mp3"), QStringLiteral("白い夏"));
    Plain(QStringLiteral("B.MP3"));
    Plain(QStringLiteral("notes.txt"));  // outside the default filter
    TaggedV2(QStringLiteral("sub/deep.mp3"), QStringLiteral("Deep"));
    const QStringList before = Listing();

    const CliRun plain = Run({QStringLiteral("--json"), music_});
    EXPECT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    std::vector<QJsonObject> items = Objects(plain.out);
    ASSERT_EQ(items.size(), 2u);  // no subfolders unless asked, no txt
    // Items are matched by location, because the order of a.mp3 and B.MP3 is not part of what is
    // checked.
    for (const QJsonObject& o : items) {
        // QJsonObject::keys() is sorted, so the expected names are in alphabetical order.
        // Comparing the full list also proves that a dry run adds no "result" or "reason".
        EXPECT_EQ(o.keys(), QStringList({QStringLiteral("location"), QStringLiteral("new_path"),
                                         QStringLiteral("rename_name")}));
        if (o[QStringLiteral("location")].toString() == Music(QStringLiteral("B.MP3"))) {
            EXPECT_EQ(o[QStringLiteral("rename_name")].toString(), QStringLiteral("B"));
            // Even without --to-title something can change: the extension is put in lower case, so
            // B.MP3 is proposed as B.mp3.
            EXPECT_EQ(o[QStringLiteral("new_path")].toString(), Music(QStringLiteral("B.mp3")));
        }
    }

    const CliRun titled =
        Run({QStringLiteral("--to-title"), QStringLiteral("--json"), QStringLiteral("--recursive"), music_});
    items = Objects(titled.out);
    // Has to be fatal, since items[2] is read next.
    ASSERT_EQ(items.size(), 3u);
    // Subfolders come after the files of the root.
    EXPECT_EQ(items[2][QStringLiteral("location")].toString(), Music(QStringLiteral("sub/deep.mp3")));
    EXPECT_EQ(items[2][QStringLiteral("rename_name")].toString(), QStringLiteral("Deep"));
    for (const QJsonObject& o : items) {
        const QString location = o[QStringLiteral("location")].toString();
        if (location == Music(QStringLiteral("a.mp3"))) {
            EXPECT_EQ(o[QStringLiteral("rename_name")].toString(), QStringLiteral("白い夏"));
            EXPECT_EQ(o[QStringLiteral("new_path")].toString(), Music(QStringLiteral("白い夏.mp3")));
        } else if (location == Music(QStringLiteral("B.MP3"))) {
            // No title, and items without one are skipped by default: the name stays.
            EXPECT_EQ(o[QStringLiteral("rename_name")].toString(), QStringLiteral("B"));
        }
    }

    EXPECT_EQ(Listing(), before);
}

// Two files want Same.mp3 and one wants Other.mp3. Whichever of the first two is handled first
// gets the name, and the other must keep its own, so the test counts outcomes instead of naming
// the loser.
TEST_F(CliRename, ApplyRenamesAndNeverOverwrites) {
    TaggedV2(QStringLiteral("one.mp3"), QStringLiteral("Same"));
    TaggedV2(QStringLiteral("two.mp3"), QStringLiteral("Same"));
    TaggedV2(QStringLiteral("three.mp3"), QStringLiteral("Other"));

    const CliRun run =
        Run({QStringLiteral("--to-title"), QStringLiteral("--apply"), QStringLiteral("--json"), music_});
    // One refused item is enough for status 1, although the other two were renamed.
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<QJsonObject> items = Objects(run.out);
    ASSERT_EQ(items.size(), 3u);
    int applied = 0, taken = 0;
    for (const QJsonObject& o : items) {
        // The default of -1 keeps a missing "result" from being read as 0, which would count as
        // success.
        const int result = o[QStringLiteral("result")].toInt(-1);
        if (result == 0) {
            ++applied;
            EXPECT_EQ(o[QStringLiteral("reason")].toString(), QString());
        } else {
            ++taken;
            EXPECT_EQ(result, 3);
            EXPECT_EQ(o[QStringLiteral("reason")].toString(),
                      QStringLiteral("リネーム名と同名のファイルが存在します"));
        }
    }
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(taken, 1);
    // Same.mp3, Other.mp3 and the file that was refused, still under its old name. An overwrite
    // would leave two.
    EXPECT_EQ(Listing().size(), 3);  // nothing replaced, nothing lost
    EXPECT_TRUE(QFile::exists(Music(QStringLiteral("Same.mp3"))));
    EXPECT_TRUE(QFile::exists(Music(QStringLiteral("Other.mp3"))));
}

// The rule is chosen so that a second pass would show. "Song" becomes "xSong" by the replacement
// and "XSONG" in upper case; run again, the S would be replaced once more and give "XXSONG".
TEST_F(CliRename, ModifyRunsOnceEvenWithRenameModify) {
    TaggedV2(QStringLiteral("a.mp3"), QStringLiteral("Song"));
    Settings(
        "[Modify]\nReplaceFlag0=1\nReplaceObject0=S\nReplaceRepace0=xS\nUpper=1\n[Rename]\nRenameModify=1\n");
    const CliRun run =
        Run({QStringLiteral("--to-title"), QStringLiteral("--modify"), QStringLiteral("--json"), music_});
    const std::vector<QJsonObject> items = Objects(run.out);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0][QStringLiteral("rename_name")].toString(), QStringLiteral("XSONG"));
}

// A path given directly bypasses both the extension filter and the skipping of hidden files. The
// repeated notes.txt gives one item, and the items keep the order of the arguments.
TEST_F(CliRename, FilesNamedDirectlyAreListedOnceWithoutTheFilter) {
    Plain(QStringLiteral("notes.txt"));
    Plain(QStringLiteral(".hidden.mp3"));
    const CliRun run = Run({QStringLiteral("--json"), Music(QStringLiteral("notes.txt")),
                            Music(QStringLiteral("notes.txt")), Music(QStringLiteral(".hidden.mp3"))});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<QJsonObject> items = Objects(run.out);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0][QStringLiteral("location")].toString(), Music(QStringLiteral("notes.txt")));
    EXPECT_EQ(items[1][QStringLiteral("location")].toString(), Music(QStringLiteral(".hidden.mp3")));
}

// Status 2 is for a command line that cannot be run, here one with no path and one with an unknown
// option. Status 1 is for items that failed.
TEST_F(CliRename, UsageErrors) {
    EXPECT_EQ(Run({}).exitCode, 2);
    EXPECT_EQ(Run({QStringLiteral("--bogus"), music_}).exitCode, 2);
}

// A path that names nothing is reported as info reports it, and the other paths are still done.
TEST_F(CliRename, APathThatDoesNotExistIsReportedInBothModes) {
    TaggedV2(QStringLiteral("a.mp3"), QStringLiteral("Song"));
    const QString missing = Music(QStringLiteral("gone"));

    // The missing path comes first, so an item for a.mp3 proves that the command went on after the
    // error.
    const CliRun json = Run({QStringLiteral("--json"), missing, music_});
    EXPECT_EQ(json.exitCode, 1);
    const std::vector<QJsonObject> objects = Objects(json.out);
    ASSERT_EQ(objects.size(), 2u) << json.out.toStdString();
    // An error item has only these two keys. It carries no "location", which is how a reader of
    // the output can tell it from a rename item.
    EXPECT_EQ(objects[0].keys(), QStringList({QStringLiteral("error"), QStringLiteral("path")}));
    EXPECT_EQ(objects[0][QStringLiteral("path")].toString(), missing);
    // The expected text is taken from the C library instead of being spelled out, so the test does
    // not depend on one system's wording.
    EXPECT_EQ(objects[0][QStringLiteral("error")].toString(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(objects[1][QStringLiteral("location")].toString(), Music(QStringLiteral("a.mp3")));

    const CliRun table = Run({missing, music_});
    EXPECT_EQ(table.exitCode, 1);
    const QString out = QString::fromUtf8(table.out);
    // In the table form the path has a line of its own, and the error follows on the next line,
    // indented by two spaces.
    EXPECT_TRUE(out.contains(missing + QStringLiteral("\n  error ")));
    // Without --to-title the name stays the same, and the item is listed all the same.
    EXPECT_TRUE(out.contains(QStringLiteral("a.mp3 -> a.mp3\n")));

    EXPECT_EQ(Run({QStringLiteral("--apply"), missing}).exitCode, 1);
}

// An empty argument names no file; taken as the working folder, it would rename that folder's files.
TEST_F(CliRename, AnEmptyArgumentIsAPathThatDoesNotExist) {
    TaggedV2(QStringLiteral("a.mp3"), QStringLiteral("Song"));
    const QString before = QDir::currentPath();
    // The working folder is made the one that holds a.mp3, so that taking the empty argument for
    // it would visibly rename a.mp3 to Song.mp3.
    ASSERT_TRUE(QDir::setCurrent(music_));
    const CliRun run =
        Run({QStringLiteral("--to-title"), QStringLiteral("--apply"), QStringLiteral("--json"), QString()});
    // Restored before the checks: a failed ASSERT returns at once and would leave the whole test
    // process in a folder that the fixture is about to delete.
    QDir::setCurrent(before);
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<QJsonObject> objects = Objects(run.out);
    ASSERT_EQ(objects.size(), 1u) << run.out.toStdString();
    EXPECT_EQ(objects[0][QStringLiteral("path")].toString(), QString());
    EXPECT_EQ(objects[0][QStringLiteral("error")].toString(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_TRUE(QFile::exists(Music(QStringLiteral("a.mp3"))));
}

// "\xFF.mp3" must not be decoded into "\uFFFD.mp3" and rename that file instead.
TEST_F(CliRename, AnArgumentThatIsNotUtf8IsRefusedAndNothingElseIsRenamed) {
    // U+FFFD is what Qt puts in place of bytes it cannot decode. The decoy has that very name and
    // a title of its own, so a lossy decode would find it and change the listing.
    TaggedV2(QStringLiteral("\uFFFD.mp3"), QStringLiteral("Renamed"));
    const QStringList before = Listing();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SAFFREL_SETTINGS"), ini_);
    // The arguments go as raw bytes, because a QString cannot carry the lone byte FF to the
    // command unchanged.
    const CliRun run = test::RunCliBytes(
        QStringLiteral(SAFFREL_CLI),
        {"rename", "--to-title", "--apply", "--json", QFile::encodeName(music_) + "/\xFF.mp3"}, env);
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<QJsonObject> objects = Objects(run.out);
    ASSERT_EQ(objects.size(), 1u) << run.out.toStdString();
    // The byte that cannot be decoded is printed as the four characters \xFF, so the output stays
    // valid text and still tells which argument was meant.
    EXPECT_EQ(objects[0][QStringLiteral("path")].toString(), music_ + QStringLiteral("/\\xFF.mp3"));
    EXPECT_TRUE(objects[0].contains(QStringLiteral("error")));
    EXPECT_EQ(Listing(), before);
}

// In a working folder named "x\xFF" a relative argument must not be joined to the decoded name of
// the folder, "x\uFFFD", and rename the file of that other folder; absolute ones are still done.
TEST_F(CliRename, RelativeArgumentsInAWorkingFolderThatIsNotUtf8AreRefused) {
    Plain(QStringLiteral("Other.MP3"));
    const QString twin = Music(QStringLiteral("x\uFFFD"));
    ASSERT_TRUE(QDir().mkpath(twin));
    // The twin folder holds a file of the same name as the one made below. Without it, a wrong
    // join would find nothing and the mistake would stay hidden.
    test::WriteFile(twin + QStringLiteral("/Mine.MP3"), test::B("theirs"));
    test::ScopedWorkingFolder in(music_, QByteArray("x\xff"));
    ASSERT_TRUE(in.entered());
    // Checks by raw bytes with access(), since going through a QString would turn the folder's
    // name into that of the twin.
    const auto exists = [&](const char* name) {
        return ::access(QByteArray(in.path() + '/' + name).constData(), F_OK) == 0;
    };
    // Opened by a relative name, so the file is created in the folder just entered. This has to
    // come after the check that it was entered.
    std::FILE* mine = std::fopen("Mine.MP3", "wb");
    ASSERT_NE(mine, nullptr);
    std::fclose(mine);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SAFFREL_SETTINGS"), ini_);
    // One relative and one absolute argument in a single run: the first has to be refused and the
    // second renamed, which gives status 1 with one error item and one result of 0.
    const CliRun json = test::RunCliBytes(
        QStringLiteral(SAFFREL_CLI),
        {"rename", "--apply", "--json", "Mine.MP3", QFile::encodeName(Music(QStringLiteral("Other.MP3")))},
        env);
    EXPECT_EQ(json.exitCode, 1);
    const std::vector<QJsonObject> objects = Objects(json.out);
    ASSERT_EQ(objects.size(), 2u) << json.out.toStdString();
    EXPECT_EQ(objects[0].keys(), QStringList({QStringLiteral("error"), QStringLiteral("path")}));
    EXPECT_EQ(objects[0][QStringLiteral("path")].toString(), QStringLiteral("Mine.MP3"));
    // No title is asked for, so the lower-case extension is the whole change: Other.MP3 becomes
    // Other.mp3.
    EXPECT_EQ(objects[1][QStringLiteral("new_path")].toString(), Music(QStringLiteral("Other.mp3")));
    EXPECT_EQ(objects[1][QStringLiteral("result")].toInt(-1), 0);
    EXPECT_TRUE(QFile::exists(Music(QStringLiteral("Other.mp3"))));

    const CliRun table =
        test::RunCliBytes(QStringLiteral(SAFFREL_CLI), {"rename", "--apply", "Mine.MP3"}, env);
    EXPECT_EQ(table.exitCode, 1);
    EXPECT_TRUE(table.out.startsWith("Mine.MP3\n  error ")) << table.out.toStdString();

    // Neither file called Mine.MP3 may have moved. A rename would show as Mine.mp3, in the twin
    // here or in the working folder below.
    EXPECT_EQ(QDir(twin).entryList(QDir::Files), QStringList{QStringLiteral("Mine.MP3")});
    EXPECT_TRUE(exists("Mine.MP3"));
    EXPECT_FALSE(exists("Mine.mp3"));
}

// The window refuses to start on a value that does not convert; so does the command, before it
// loads anything, instead of going on with defaults (here: every extension instead of the user's).
TEST_F(CliRename, ABrokenSettingsValueStopsTheCommand) {
    TaggedV2(QStringLiteral("a.mp3"), QStringLiteral("Song"));
    Plain(QStringLiteral("notes.txt"));
    const QStringList before = Listing();
    // Each case pairs a settings text that holds one bad value with the key that the error message
    // has to name.
    const struct {
        QByteArray text;
        const char* key;
    } cases[] = {
        {"[Find]\nFilterChk=1\nExtEtc=1\nExtEtcText=mp3\nExtMusic=99999\n", "ExtMusic"},
        {"[List]\nLoadChk=many\n", "LoadChk"},
        {"[Window]\nWindowWidth=-5\n", "WindowWidth"},
        {"[System]\nFront=sometimes\n", "Front"},
    };
    for (const auto& c : cases) {
        Settings(c.text);
        // The dry run has to stop just as --apply does, so both are tried on every text.
        for (const QStringList& extra :
             {QStringList{QStringLiteral("--apply"), QStringLiteral("--to-title")}, QStringList{}}) {
            const CliRun run = Run(extra + QStringList{QStringLiteral("--json"), music_});
            EXPECT_EQ(run.exitCode, 2) << c.key;
            // Nothing may reach standard output, not even the items that could have been listed
            // before the stop.
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            const QString err = QString::fromUtf8(run.err);
            EXPECT_TRUE(err.contains(QString::fromLatin1(c.key))) << err.toStdString();
            EXPECT_TRUE(err.contains(ini_)) << err.toStdString();
        }
        // The command must not write the settings file back with defaults or corrections. It is
        // read without the Text flag, so the comparison is byte for byte.
        QFile f(ini_);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.text);
        EXPECT_EQ(Listing(), before);
    }
}

// Regular-expression pairs need the library, which the command opens as the window does; the
// variable that names another library file is honoured too.
TEST_F(CliRename, ModifyAppliesRegularExpressionPairs) {
    TaggedV2(QStringLiteral("a.mp3"), QStringLiteral("Track 12"));
    // The doubled backslash is C++ escaping; the file holds (\d+). The group matches 12 and $1
    // puts it back, so "Track 12" becomes "Track No.12".
    Settings("[Modify]\nFindCtrl=1\nReplaceFlag0=1\nReplaceObject0=(\\d+)\nReplaceRepace0=No.$1\n");
    const QStringList args{QStringLiteral("--to-title"), QStringLiteral("--modify"), QStringLiteral("--json"),
                           music_};
    std::vector<QJsonObject> items = Objects(Run(args).out);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0][QStringLiteral("rename_name")].toString(), QStringLiteral("Track No.12"));

    // Built by hand because Run sets no variable besides the settings path.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SAFFREL_SETTINGS"), ini_);
    env.insert(QStringLiteral("SAFFREL_REGEX_LIBRARY"), dir_.filePath(QStringLiteral("no-such-library.so")));
    items = Objects(
        test::RunCli(QStringLiteral(SAFFREL_CLI), QStringList{QStringLiteral("rename")} + args, env).out);
    ASSERT_EQ(items.size(), 1u);
    // With no library to open, the pair is not applied and the name stays equal to the title.
    EXPECT_EQ(items[0][QStringLiteral("rename_name")].toString(), QStringLiteral("Track 12"));
}

}  // namespace
}  // namespace saffrel
