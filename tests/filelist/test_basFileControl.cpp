// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/basFileControl.h"
#include "support/QStringPrinter.h"
#include "support/ScopedWorkingFolder.h"

namespace saffrel {
namespace {

// The separators are passed to the functions as arguments, so both styles of path are tested on
// whatever platform runs the tests.
const PathSeparators kWin = PathSeparators::Windows();
const PathSeparators kPosix = PathSeparators::Posix();

// In each case below folderPart followed by fileName gives back the path. A bare name therefore
// has the whole text as its folder part and an empty file name.
struct PathCase {
    const char* path;
    // Upper case and without the dot; empty when the name has no dot or ends with one.
    const char* extension;
    const char* baseName;
    const char* fileName;
    const char* folderPart;
};

QString U(const char* text) { return QString::fromUtf8(text); }

// Runs the four functions on each path separately, so one wrong part does not hide the others. The
// trace adds the path to a failure message.
void CheckPathCases(const std::vector<PathCase>& cases, const PathSeparators& seps) {
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = U(c.path);
        EXPECT_EQ(FileExtension(path, seps), U(c.extension));
        EXPECT_EQ(BaseName(path, seps), U(c.baseName));
        EXPECT_EQ(FileName(path, seps), U(c.fileName));
        EXPECT_EQ(FolderPart(path, seps), U(c.folderPart));
    }
}

// The last dot after the last separator splits the name: archive.tar.gz gives archive.tar and GZ,
// and .hidden gives an empty base name. A dot in a folder, as in C:\dir.old\file, makes no
// extension. A drive colon ends the folder part too, so C:a.mp3 has the folder C: and the file
// a.mp3.
TEST(PathParts, WindowsPaths) {
    CheckPathCases(
        {
            {"C:\\Music\\Song.Mp3", "MP3", "Song", "Song.Mp3", "C:\\Music\\"},
            {"C:\\Music\\a.mp3", "MP3", "a", "a.mp3", "C:\\Music\\"},
            {"C:a.mp3", "MP3", "a", "a.mp3", "C:"},
            {"C:\\a.b\\readme", "", "readme", "readme", "C:\\a.b\\"},
            {"C:\\dir.old\\file", "", "file", "file", "C:\\dir.old\\"},
            {"C:\\x\\README", "", "README", "README", "C:\\x\\"},
            {"C:\\x\\archive.tar.gz", "GZ", "archive.tar", "archive.tar.gz", "C:\\x\\"},
            {"C:\\x\\ends.with.", "", "ends.with", "ends.with.", "C:\\x\\"},
            {"C:\\x\\.hidden", "HIDDEN", "", ".hidden", "C:\\x\\"},
            {"C:\\x\\.a.b", "B", ".a", ".a.b", "C:\\x\\"},
            {"C:\\x\\", "", "", "", "C:\\x\\"},
            // A bare name has no folder part, so it has neither a file name nor a base name.
            {"song.MP3", "MP3", "", "", "song.MP3"},
            {"", "", "", "", ""},
            // The slash stops the extension search only.
            {"C:\\x\\a.b/c", "", "a", "a.b/c", "C:\\x\\"},
            {"C:\\x\\file.\xef\xbd\x8d\xef\xbd\x90\xef\xbc\x93", "\xef\xbc\xad\xef\xbc\xb0\xef\xbc\x93",
             "file", "file.\xef\xbd\x8d\xef\xbd\x90\xef\xbc\x93", "C:\\x\\"},
        },
        kWin);
}

TEST(PathParts, PosixTwins) {
    CheckPathCases(
        {
            {"/music/Song.Mp3", "MP3", "Song", "Song.Mp3", "/music/"},
            {"/a.b/readme", "", "readme", "readme", "/a.b/"},
            {"/dir.old/file", "", "file", "file", "/dir.old/"},
            {"/x/archive.tar.gz", "GZ", "archive.tar", "archive.tar.gz", "/x/"},
            {"/x/.hidden", "HIDDEN", "", ".hidden", "/x/"},
            {"/x/", "", "", "", "/x/"},
            {"song.MP3", "MP3", "", "", "song.MP3"},
            // On POSIX the colon and the backslash are ordinary characters of a name.
            {"/x/C:a.mp3", "MP3", "C:a", "C:a.mp3", "/x/"},
            {"/x/a\\b.txt", "TXT", "a\\b", "a\\b.txt", "/x/"},
            {"/x/a.b\\c", "B\\C", "a", "a.b\\c", "/x/"},
            // Full case mapping: the sharp s becomes two letters, Greek and Cyrillic have case too.
            {"/x/f.stra\xc3\x9f"
             "e",
             "STRAßE", "f",
             "f.stra\xc3\x9f"
             "e",
             "/x/"},
            {"/x/f.\xce\xb1\xd0\xb4", "\xce\x91\xd0\x94", "f", "f.\xce\xb1\xd0\xb4", "/x/"},
        },
        kPosix);
}

// Positions count from 1 and 0 means none was found. In a:b?c the colon is second and comes before
// the question mark, so the result is 2.
TEST(FirstInvalidChar, PositionsOfTheTenCharacters) {
    EXPECT_EQ(FirstInvalidChar(QStringLiteral("a:b?c")), 2);
    EXPECT_EQ(FirstInvalidChar(QStringLiteral("line\nfeed")), 0);
    EXPECT_EQ(FirstInvalidChar(QString()), 0);
    // Full-width look-alikes are allowed.
    EXPECT_EQ(FirstInvalidChar(U("\xef\xbc\x9f\xef\xbc\x8f\xef\xbc\x9a")), 0);
    // The carriage return is one of the ten but the line feed is not, as the second check above
    // shows.
    const QString ten = QStringLiteral("\"*/:<>?\\|\r");
    ASSERT_EQ(ten.size(), 10);
    for (QChar c : ten) {
        SCOPED_TRACE(int(c.unicode()));
        // Two characters stand in front of the one under test, hence position 3.
        EXPECT_EQ(FirstInvalidChar(QStringLiteral("ab") + c + QStringLiteral("d")), 3);
    }
    // Covers the rest of ASCII from 1 to 127, control characters included, so an eleventh refused
    // character in that range would be noticed. The zero character is left out.
    for (char16_t c = 1; c < 128; ++c) {
        if (ten.contains(QChar(c))) continue;
        EXPECT_EQ(FirstInvalidChar(QString(QChar(c))), 0) << int(c);
    }
}

// The result is the root, three dots and as many whole trailing parts as the limit allows. In the
// first case the tail from \Music on has 37 characters; adding \My Documents would make it 50,
// past the limit of 45.
TEST(ShortenPath, Examples) {
    struct Case {
        const char* path;
        int max;
        const char* expected;
        const PathSeparators* seps;
    };
    const std::vector<Case> cases = {
        {"C:\\Documents and Settings\\user\\My Documents\\Music\\Artist\\Album\\01 Song title.mp3", 45,
         "C:\\...\\Music\\Artist\\Album\\01 Song title.mp3", &kWin},
        {"/home/documents and settings/user/My Documents/Music/Artist/Album/01 Song title.mp3", 45,
         "/.../Music/Artist/Album/01 Song title.mp3", &kPosix},
        // A long name directly under the root comes out longer than the input.
        {"C:\\a very long file name.mp3", 20, "C:\\...\\a very long file name.mp3", &kWin},
        {"/a very long file name.mp3", 20, "/.../a very long file name.mp3", &kPosix},
        // No separator at all: no head, and the tail is the whole path.
        {"abcdefghij", 5, "...abcdefghij", &kPosix},
        // The colon does not count as a separator here.
        {"C:abcdefghij", 5, "...C:abcdefghij", &kWin},
        // No tail fits: the last separator is taken.
        {"/aaaa/bbbb/cccc", 6, "/.../cccc", &kPosix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ShortenPath(U(c.path), c.max, *c.seps), U(c.expected));
    }
}

TEST(ShortenPath, ExactlyMaximumStaysOneMoreShortens) {
    const QString path = QStringLiteral("/abc/defgh/ij.mp3");  // 17 characters
    EXPECT_EQ(ShortenPath(path, 17), path);
    // This result has 17 characters again. The maximum decides whether to shorten and how much of
    // the tail to keep, but it does not cap the length of the result.
    EXPECT_EQ(ShortenPath(path, 16), QStringLiteral("/.../defgh/ij.mp3"));
    // Even a limit of 0 leaves the last part whole, so the file name stays readable.
    EXPECT_EQ(ShortenPath(path, 0), QStringLiteral("/.../ij.mp3"));
}

// Spaces at the ends are ignored, and what is left must be empty or exactly three hyphens. A tab
// does not count as a space, and a space between the hyphens makes it a title.
TEST(NoTitle, SpacesAndPlaceholder) {
    for (const char* t : {"", " ", "   ", "---", "  ---  "}) EXPECT_TRUE(NoTitle(U(t))) << t;
    for (const char* t : {"a", " a ", "--", "----", "\t", "- --"}) EXPECT_FALSE(NoTitle(U(t))) << t;
}

// A root already ends with its separator, and a second one must not be added.
TEST(AppFolder, AppendsSeparatorUnlessPresent) {
    EXPECT_EQ(AppFolderOf(QStringLiteral("D:\\"), kWin), QStringLiteral("D:\\"));
    EXPECT_EQ(AppFolderOf(QStringLiteral("D:\\Tools"), kWin), QStringLiteral("D:\\Tools\\"));
    EXPECT_EQ(AppFolderOf(QStringLiteral("/"), kPosix), QStringLiteral("/"));
    EXPECT_EQ(AppFolderOf(QStringLiteral("/opt/tools"), kPosix), QStringLiteral("/opt/tools/"));
}

TEST(AppFolder, IsTheExecutablesFolderWithOrWithoutApplication) {
    // On Linux this link points to the running executable, so the expected folder comes from a
    // source independent of Qt's application object.
    const QString expected = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // Must be read before the QCoreApplication below is created, since the point is to get the
    // same folder without one.
    const QString withoutApp = AppFolder();
    EXPECT_EQ(withoutApp, QFileInfo(expected).absolutePath() + QLatin1Char('/'));
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so these are
    // declared before it and outlive it.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_EQ(AppFolder(), withoutApp);
}

// An absolute path ignores the working folder, even an absent one. A relative path without a
// working folder gives no result instead of a guess. With / as the folder the separator is not
// doubled, so a.mp3 becomes /a.mp3.
TEST(AbsolutePath, RelativePathsAreJoinedToTheWorkingFolderWhenItHasAName) {
    const std::optional<QString> none;
    const struct {
        const char* path;
        std::optional<QString> workingFolder;
        std::optional<QString> expected;
    } cases[] = {
        {"/m/a.mp3", QStringLiteral("/home/u"), QStringLiteral("/m/a.mp3")},
        {"/m/a.mp3", none, QStringLiteral("/m/a.mp3")},
        {"music/a.mp3", QStringLiteral("/home/u"), QStringLiteral("/home/u/music/a.mp3")},
        {"a.mp3", QStringLiteral("/"), QStringLiteral("/a.mp3")},
        {"music/a.mp3", none, none},
        {"a.mp3", none, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AbsolutePath(U(c.path), c.workingFolder), c.expected);
    }
}

// Decoded, "x\xFF" would come back as "x\uFFFD", the name of another folder, whose files a
// relative path would then name.
TEST(WorkingFolder, HasNoNameWhenItsBytesAreNoUtf8) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The temporary path may lead through a symbolic link, while the system reports the working
    // folder with links resolved; without this the comparison below could fail.
    const QString parent = QDir(tmp.path()).canonicalPath();
    {
        // The byte 0xFF occurs in no valid UTF-8 text, so this folder name cannot be decoded. The
        // block ends the object's life before the second folder is entered.
        test::ScopedWorkingFolder in(parent, QByteArray("x\xff"));
        ASSERT_TRUE(in.entered());
        EXPECT_EQ(WorkingFolder(), std::nullopt);
        EXPECT_EQ(AbsolutePath(QStringLiteral("Mine.MP3")), std::nullopt);
        // An absolute path does not need the working folder, so it still comes through unchanged.
        EXPECT_EQ(AbsolutePath(QStringLiteral("/m/Mine.MP3")), QStringLiteral("/m/Mine.MP3"));
    }
    {
        // A name beyond ASCII but in valid UTF-8 works as usual, so it is the broken encoding that
        // takes the name away and not the foreign letters.
        test::ScopedWorkingFolder in(parent, QByteArray("白い夏"));
        ASSERT_TRUE(in.entered());
        EXPECT_EQ(WorkingFolder(), parent + QStringLiteral("/白い夏"));
        EXPECT_EQ(AbsolutePath(QStringLiteral("Mine.MP3")), parent + QStringLiteral("/白い夏/Mine.MP3"));
    }
}

}  // namespace
}  // namespace saffrel
