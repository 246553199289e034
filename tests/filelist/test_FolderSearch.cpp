// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <functional>

#include "filelist/FolderSearch.h"
#include "support/PermissionBits.h"
#include "support/ScriptedInteraction.h"

using namespace saffrel;
using saffrel::test::ScriptedInteraction;

namespace {

TEST(BuildFilterText, FollowsTheFindSettings) {
    Settings defaults;
    EXPECT_EQ(BuildFilterText(defaults), QStringLiteral(" mid midi wav mp3 mpg mpeg avi"));

    Settings off;
    off.FilterChk = 0;
    EXPECT_EQ(BuildFilterText(off), QString());

    Settings noGroup;
    noGroup.ExtMusic = 0;
    EXPECT_EQ(BuildFilterText(noGroup), QString());

    Settings all;
    all.ExtEtc = 1;
    all.ExtEtcText = QStringLiteral("lrc");
    all.ExtHTML = 1;
    all.ExtText = 1;
    EXPECT_EQ(BuildFilterText(all), QStringLiteral("lrc htm html mid midi wav mp3 mpg mpeg avi txt doc"));

    // A group's text is taken only when its flag is exactly 1.
    Settings two;
    two.ExtHTML = 2;
    EXPECT_EQ(BuildFilterText(two), QStringLiteral(" mid midi wav mp3 mpg mpeg avi"));
}

TEST(MatchesExtensionList, ComparesWholeExtensionsIgnoringCase) {
    const QString defaults = BuildFilterText(Settings{});
    struct Case {
        const char* path;
        QString list;
        bool expected;
    };
    const Case cases[] = {
        {"/a/SONG.MP3", defaults, true},
        {"/a/README", defaults, true},  // the leading space is an empty entry
        {"/a/clip.mp4", defaults, false},
        {"/a/song.Mp3", QStringLiteral("MP3"), true},
        {"/a/song.mp3", QStringLiteral("mp"), false},
        {"/a/song.mp3", QStringLiteral(".mp3"), false},
        {"/a/README", QStringLiteral("mp3"), false},
        {"/a/README", QStringLiteral("mp3  txt"), true},
        {"/a/README", QStringLiteral("mp3 "), true},
        {"/a.b/readme", QStringLiteral("b"), false},
        {"/a/anything.xyz", QString(), true},
        {"/a/song.mp3.bak", QStringLiteral("mp3"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesExtensionList(QString::fromUtf8(c.path), c.list), c.expected)
            << c.path << " / " << c.list.toStdString();
}

TEST(AppendMissingExtensions, AddsOnlyWhatTheListLacksAndKeepsTheRest) {
    const struct {
        const char* list;
        const char* expected;
    } cases[] = {
        {"mid midi wav mp3 mpg mpeg avi", "mid midi wav mp3 mpg mpeg avi flac ogg opus m4a wma aif aiff"},
        {"mp3 FLAC Ogg", "mp3 FLAC Ogg opus m4a wma aif aiff"},  // letter case aside, present is present
        {"", "flac ogg opus m4a wma aif aiff"},                  // no leading space: no empty entry
        {"mp3 ", "mp3 flac ogg opus m4a wma aif aiff"},          // nor a doubled one
        {"  mp3  wav", "  mp3  wav flac ogg opus m4a wma aif aiff"},
        {"flac ogg opus m4a wma aif aiff", "flac ogg opus m4a wma aif aiff"},
        {"aiff aif wma m4a opus ogg flac", "aiff aif wma m4a opus ogg flac"},
        {"flacx mp3", "flacx mp3 flac ogg opus m4a wma aif aiff"},  // whole entries only
    };
    for (const auto& c : cases) {
        const QString got = AppendMissingExtensions(QString::fromUtf8(c.list), kExtraFormatSearchExtensions);
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.list;
        // Appending again changes nothing.
        EXPECT_EQ(AppendMissingExtensions(got, kExtraFormatSearchExtensions), got) << c.list;
        for (const QString& extension : kExtraFormatSearchExtensions)
            EXPECT_TRUE(MatchesExtensionList(QStringLiteral("/m/a.") + extension, got)) << c.list;
    }
    EXPECT_EQ(AppendMissingExtensions(QStringLiteral("mp3"),
                                      {QStringLiteral("ogg"), QStringLiteral("OGG"), QString()}),
              QStringLiteral("mp3 ogg"));
}

// Switching the extra formats off takes back exactly what switching them on added.
TEST(RemoveExtensions, TakesBackWhatAppendingAddedAndLeavesTheRest) {
    const char* lists[] = {"mid midi wav mp3 mpg mpeg avi",  "mp3 FLAC Ogg", "", "  mp3  wav",
                           "flac ogg opus m4a wma aif aiff", "flacx mp3"};
    for (const char* text : lists) {
        const QString list = QString::fromUtf8(text);
        const QStringList added = MissingExtensions(list, kExtraFormatSearchExtensions);
        const QString extended = AppendMissingExtensions(list, kExtraFormatSearchExtensions);
        EXPECT_EQ(RemoveExtensions(extended, added), list) << text;
    }
    EXPECT_EQ(MissingExtensions(QStringLiteral("mp3 FLAC Ogg"), kExtraFormatSearchExtensions),
              (QStringList{"opus", "m4a", "wma", "aif", "aiff"}));
    const struct {
        const char* list;
        const char* expected;
    } cases[] = {
        {"ogg mp3 OPUS wav", "mp3 wav"},  // anywhere, letter case aside
        {"mp3  ogg", "mp3 "},             // one space goes with the entry, the other stays
        {"oggx mp3", "oggx mp3"},         // whole entries only
        {"ogg", ""},
        {"mp3 ogg", "mp3"},  // so "mp3 " comes back without the space that appending took up
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            RemoveExtensions(QString::fromUtf8(c.list), {QStringLiteral("ogg"), QStringLiteral("opus")}),
            QString::fromUtf8(c.expected))
            << c.list;
}

TEST(IsValidUtf8, RefusesWhatWouldNotComeBackTheSame) {
    const std::pair<const char*, bool> cases[] = {
        {"plain.mp3", true},         {"\xE6\x9B\xB2.mp3", true},  // 曲
        {"\xF0\x9F\x8E\xB5", true},                               // a four-byte character
        {"\xFF.mp3", false},                                      // never valid
        {"\xC0\xAF", false},                                      // overlong "/"
        {"\xED\xA0\x80", false},                                  // a UTF-16 surrogate
        {"\xE6\x9B", false},                                      // cut short
        {"\xF4\x90\x80\x80", false},                              // past U+10FFFF
        {"caf\xE9", false},                                       // Latin-1
    };
    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ(IsValidUtf8(bytes, std::strlen(bytes)), valid) << bytes;
}

// A temporary tree and a search context that runs events at every chance.
class FolderSearchTest : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    ScriptedInteraction ui;
    bool cancel = false;
    EventPacer pacer{ui, 0};

    QString Root() const { return tmp.path() + QLatin1Char('/'); }
    QString Touch(const QString& relative) {
        const QString path = Root() + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        return path;
    }
    void MakeDir(const QString& relative) { QDir().mkpath(Root() + relative); }
    void Link(const QString& target, const QString& relative) {
        ASSERT_EQ(::symlink(target.toUtf8().constData(), (Root() + relative).toUtf8().constData()), 0);
    }
    SearchOutcome Find(const QString& filter, bool subFolders, const QString& root = {}) {
        SearchContext context{ui, cancel, pacer, nullptr};
        SearchOutcome out = SearchFolder(root.isEmpty() ? Root() : root, filter, subFolders, context);
        EXPECT_EQ(ui.busyDepth, 0);
        return out;
    }
    QStringList Relative(const SearchOutcome& out) const {
        QStringList names;
        for (const QString& path : out.files) names << path.mid(Root().size());
        return names;
    }
};

TEST_F(FolderSearchTest, BreadthFirstLevelByLevel) {
    Touch(QStringLiteral("r.mp3"));
    Touch(QStringLiteral("B/c.mp3"));
    Touch(QStringLiteral("a/A1/b.mp3"));
    Touch(QStringLiteral("a/a.mp3"));
    Touch(QStringLiteral("C/B1/d.mp3"));
    const SearchOutcome out = Find(QString(), true);
    EXPECT_FALSE(out.failure);
    EXPECT_FALSE(out.cancelled);
    EXPECT_TRUE(out.unreadableFolders.empty());
    // The folders of a level follow their parents' sorted entries: a before B before C.
    EXPECT_EQ(Relative(out),
              (QStringList{QStringLiteral("r.mp3"), QStringLiteral("a/a.mp3"), QStringLiteral("B/c.mp3"),
                           QStringLiteral("a/A1/b.mp3"), QStringLiteral("C/B1/d.mp3")}));

    EXPECT_EQ(Relative(Find(QString(), false)), QStringList{QStringLiteral("r.mp3")});
}

// Whatever order the file system lists them in (hash order on ext4, creation order on tmpfs), a
// folder's entries come by their names: code units after simple case folding, then the exact name.
TEST_F(FolderSearchTest, EntriesOfAFolderComeSortedByFoldedName) {
    const QStringList sorted{
        QStringLiteral("10.mp3"), QStringLiteral("9.mp3"),
        QStringLiteral("_x.mp3"),  // "_" sorts before the letters once they are folded to lower case
        QStringLiteral("A.mp3"),   // equal to a.mp3 after folding: the exact names decide
        QStringLiteral("a.mp3"),  QStringLiteral("b.mp3"), QStringLiteral("C.mp3"),
        QStringLiteral("ß.mp3"),  // simple folding keeps ß, where full folding would make it "ss"
        QStringLiteral("ẞ.mp3"),  // capital sharp s folds to ß
        QStringLiteral("Ä.mp3"),  QStringLiteral("ä.mp3"),
        QStringLiteral("Σ.mp3"),  // Σ, ς and σ all fold to σ
        QStringLiteral("ς.mp3"),  QStringLiteral("σ.mp3"),
        QStringLiteral("𐐀.mp3"),   // U+10400 folds to U+10428, a surrogate pair below U+FF41 in code units
        QStringLiteral("Ａ.mp3"),  // full-width A folds to full-width a (U+FF41)
        QStringLiteral("ｱ.mp3"),
    };
    // Created in an order unlike the sorted one, with many more names around them.
    for (int i = static_cast<int>(sorted.size()) - 1; i >= 0; i -= 2) Touch(sorted[i]);
    for (int i = static_cast<int>(sorted.size()) - 2; i >= 0; i -= 2) Touch(sorted[i]);
    QStringList expected = sorted;
    for (int i = 0; i < 60; ++i) {
        const QString name = QStringLiteral("z%1.mid").arg(59 - i, 2, 10, QLatin1Char('0'));
        Touch(QStringLiteral("sub/") + name);
    }
    for (int i = 0; i < 60; ++i) expected << QStringLiteral("sub/z%1.mid").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(Relative(Find(QString(), true)), expected);

    // Full case folding would make "Straße" "strasse", before "strassf"; simple folding keeps the ß.
    EXPECT_TRUE(FolderEntryLess(QStringLiteral("strassf"), QStringLiteral("Straße")));
    EXPECT_FALSE(FolderEntryLess(QStringLiteral("Straße"), QStringLiteral("strassf")));
}

TEST_F(FolderSearchTest, FilterAppliesToFilesNotToFolders) {
    Touch(QStringLiteral("SONG.MP3"));
    Touch(QStringLiteral("README"));
    Touch(QStringLiteral("clip.mp4"));
    Touch(QStringLiteral("sub.mp4/inner.mid"));
    QStringList found = Relative(Find(BuildFilterText(Settings{}), true));
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("README"), QStringLiteral("SONG.MP3"),
                                  QStringLiteral("sub.mp4/inner.mid")}));
}

TEST_F(FolderSearchTest, HiddenEntriesAndWhatIsNeitherFileNorFolderArePassedOver) {
    Touch(QStringLiteral("seen.mp3"));
    Touch(QStringLiteral(".hidden.mp3"));
    Touch(QStringLiteral(".hidden/inside.mp3"));
    Touch(QStringLiteral("dir/.deeper/inside.mp3"));
    ASSERT_EQ(::mkfifo((Root() + QStringLiteral("pipe.mp3")).toUtf8().constData(), 0600), 0);
    Link(QStringLiteral("nowhere.mp3"), QStringLiteral("dangling.mp3"));
    // A socket as well, when the path fits a socket address.
    const QByteArray socketPath = (Root() + QStringLiteral("sock.mp3")).toUtf8();
    sockaddr_un address{};
    if (static_cast<size_t>(socketPath.size()) < sizeof(address.sun_path)) {
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    const SearchOutcome out = Find(QString(), true);
    EXPECT_FALSE(out.failure);
    EXPECT_EQ(Relative(out), QStringList{QStringLiteral("seen.mp3")});
}

TEST_F(FolderSearchTest, LinksToFilesAreListedAndLinksToFoldersNeverEntered) {
    QTemporaryDir outside;
    QFile f(outside.path() + QStringLiteral("/far.mp3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Touch(QStringLiteral("a/in.mp3"));
    Link(Root(), QStringLiteral("a/up"));                         // a cycle back to the root
    Link(QStringLiteral(".."), QStringLiteral("a/parent"));       // the same cycle, relative
    Link(Root() + QStringLiteral("a"), QStringLiteral("again"));  // a second way into "a"
    Link(outside.path(), QStringLiteral("elsewhere"));
    Link(outside.path() + QStringLiteral("/far.mp3"), QStringLiteral("a/far-alias.mp3"));
    Link(Root() + QStringLiteral("a/in.mp3"), QStringLiteral("alias.mp3"));
    for (const bool subFolders : {false, true}) {
        SCOPED_TRACE(subFolders);
        const SearchOutcome out = Find(QString(), subFolders);
        EXPECT_FALSE(out.failure);
        // Links to files count as files wherever they lead; nothing is found through a folder link.
        EXPECT_EQ(Relative(out),
                  subFolders ? (QStringList{QStringLiteral("alias.mp3"), QStringLiteral("a/far-alias.mp3"),
                                            QStringLiteral("a/in.mp3")})
                             : (QStringList{QStringLiteral("alias.mp3")}));
    }
}

TEST_F(FolderSearchTest, NamesAreKeptExactlyAndNonUtf8NamesArePassedOver) {
    const QStringList odd{QStringLiteral("line\nbreak.mp3"), QStringLiteral("quote\"d 'x'.mp3"),
                          QStringLiteral("back\\slash.mp3"), QStringLiteral("co:lon.mp3"),
                          QStringLiteral("曲 ｶﾞ.mp3")};
    for (const QString& name : odd) Touch(name);
    const QByteArray bad = (Root() + QStringLiteral("x")).toUtf8() + "\xFF\xFE.mp3";
    const int fd = ::open(bad.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    QStringList found = Relative(Find(QString(), false));
    found.sort();
    QStringList expected = odd;
    expected.sort();
    EXPECT_EQ(found, expected);
}

TEST_F(FolderSearchTest, ARootThatIsNoFolderFindsNothingQuietly) {
    const QString file = Touch(QStringLiteral("file.mp3"));
    for (const QString& root :
         QStringList{Root() + QStringLiteral("missing/"), file, file + QLatin1Char('/')}) {
        const SearchOutcome out = Find(QString(), true, root);
        EXPECT_TRUE(out.files.empty()) << root.toStdString();
        EXPECT_FALSE(out.failure) << root.toStdString();
    }
}

// Other users' folders and lost+found are common below a folder one loads: each is passed over and
// named, and the search goes on. Only the root's own failure ends it.
TEST_F(FolderSearchTest, UnreadableSubfoldersArePassedOverAndTheRootKeepsItsFailure) {
    Touch(QStringLiteral("locked/x.mp3"));
    Touch(QStringLiteral("open/a.mp3"));
    Touch(QStringLiteral("open/closed/y.mp3"));
    Touch(QStringLiteral("open/listonly/z.mp3"));  // names can be read, files not opened
    Touch(QStringLiteral("open/ok/deep/v.mp3"));
    Touch(QStringLiteral("open/ok/u.mp3"));
    const auto mode = [this](const char* relative, mode_t bits) {
        ASSERT_EQ(::chmod((Root() + QString::fromUtf8(relative)).toUtf8().constData(), bits), 0);
    };
    mode("locked", 0);
    mode("open/closed", 0);
    mode("open/listonly", 0400);
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] {
        mode("locked", 0700);
        mode("open/closed", 0700);
        mode("open/listonly", 0700);
    }};
    test::PermissionBitsApply bits;
    if (!bits.Active()) GTEST_SKIP() << "permission bits cannot be made to apply here";

    const SearchOutcome rootFailure = Find(QString(), true, Root() + QStringLiteral("locked/"));
    ASSERT_TRUE(rootFailure.failure);
    EXPECT_TRUE(rootFailure.failure->pathInaccessible);
    EXPECT_EQ(rootFailure.failure->code, EACCES);
    EXPECT_TRUE(rootFailure.files.empty());

    const SearchOutcome deeper = Find(QString(), true, Root() + QStringLiteral("open/"));
    EXPECT_FALSE(deeper.failure);
    EXPECT_FALSE(deeper.cancelled);
    QStringList found;
    for (const QString& path : deeper.files) found << path.mid(Root().size());
    EXPECT_EQ(found, (QStringList{QStringLiteral("open/a.mp3"), QStringLiteral("open/ok/u.mp3"),
                                  QStringLiteral("open/ok/deep/v.mp3")}));
    ASSERT_EQ(deeper.unreadableFolders.size(), 2u);
    EXPECT_EQ(deeper.unreadableFolders[0].path, Root() + QStringLiteral("open/closed/"));
    EXPECT_EQ(deeper.unreadableFolders[0].code, EACCES);
    EXPECT_EQ(deeper.unreadableFolders[1].path, Root() + QStringLiteral("open/listonly/"));
    EXPECT_EQ(deeper.unreadableFolders[1].code, EACCES);

    // Without subfolders nothing below the root is opened, so nothing is passed over.
    EXPECT_TRUE(Find(QString(), false, Root() + QStringLiteral("open/")).unreadableFolders.empty());
}

// A link whose target lies behind a folder the user may not search names nothing that could be
// loaded; it must not cost the files beside it.
TEST_F(FolderSearchTest, ALinkIntoAClosedFolderIsPassedOver) {
    Touch(QStringLiteral("shut/x.mp3"));
    Touch(QStringLiteral("here/a.mp3"));
    Touch(QStringLiteral("here/sub/b.mp3"));
    ASSERT_EQ(
        ::symlink("../shut/x.mp3", (Root() + QStringLiteral("here/file-link.mp3")).toUtf8().constData()), 0);
    ASSERT_EQ(::symlink("../../shut/x.mp3",
                        (Root() + QStringLiteral("here/sub/deeper-link.mp3")).toUtf8().constData()),
              0);
    const QByteArray shut = (Root() + QStringLiteral("shut")).toUtf8();
    ASSERT_EQ(::chmod(shut.constData(), 0), 0);
    struct Restore {
        QByteArray path;
        ~Restore() { ::chmod(path.constData(), 0700); }
    } restore{shut};
    test::PermissionBitsApply bits;
    if (!bits.Active()) GTEST_SKIP() << "permission bits cannot be made to apply here";

    for (const bool subFolders : {false, true}) {
        SCOPED_TRACE(subFolders);
        const SearchOutcome outcome = Find(QString(), subFolders, Root() + QStringLiteral("here/"));
        EXPECT_FALSE(outcome.failure);
        QStringList found;
        for (const QString& path : outcome.files) found << path.mid(Root().size());
        EXPECT_EQ(found, subFolders
                             ? (QStringList{QStringLiteral("here/a.mp3"), QStringLiteral("here/sub/b.mp3")})
                             : (QStringList{QStringLiteral("here/a.mp3")}));
    }
}

// Folders nested past the longest path the system takes: a failure that even root meets.
class TooDeepTree {
  public:
    static constexpr int kLevels = 24;  // 24 names of 200 bytes: far past 4096 bytes

    explicit TooDeepTree(const QString& root) : root_(root) {
        const std::string name(200, 'd');
        int fd = ::open(root.toUtf8().constData(), O_RDONLY | O_DIRECTORY);
        deepest_ = root;
        for (int i = 0; i < kLevels; ++i) {
            ::mkdirat(fd, name.c_str(), 0700);
            const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
            if (i == 0) ::close(::openat(next, "near.mp3", O_CREAT | O_WRONLY, 0600));
            ::close(fd);
            fd = next;
            deepest_ += QString::fromStdString(name) + QLatin1Char('/');
        }
        ::close(::openat(fd, "far.mp3", O_CREAT | O_WRONLY, 0600));
        ::close(fd);
    }
    ~TooDeepTree() { Remove(::open(root_.toUtf8().constData(), O_RDONLY | O_DIRECTORY), 0); }
    const QString& Deepest() const { return deepest_; }

  private:
    static void Remove(int fd, int level) {
        const std::string name(200, 'd');
        if (level < kLevels) {
            Remove(::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY), level + 1);
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        }
        ::unlinkat(fd, "near.mp3", 0);
        ::unlinkat(fd, "far.mp3", 0);
        ::close(fd);
    }
    QString root_;
    QString deepest_;
};

TEST_F(FolderSearchTest, APathTooLongForTheSystemFailsAtTheRootOrFurtherIn) {
    TooDeepTree tree(Root());
    const SearchOutcome atRoot = Find(QString(), true, tree.Deepest());
    ASSERT_TRUE(atRoot.failure);
    EXPECT_TRUE(atRoot.failure->pathInaccessible);
    EXPECT_EQ(atRoot.failure->code, ENAMETOOLONG);

    // Only folders that the user may not read are passed over; this failure ends the search.
    const SearchOutcome further = Find(QString(), true);
    ASSERT_TRUE(further.failure);
    EXPECT_FALSE(further.failure->pathInaccessible);
    EXPECT_EQ(further.failure->code, ENAMETOOLONG);
    EXPECT_TRUE(further.unreadableFolders.empty());
    // What the levels before the failure found is still handed back.
    ASSERT_EQ(further.files.size(), 1u);
    EXPECT_TRUE(further.files[0].endsWith(QStringLiteral("/near.mp3")));
}

// The root itself was read; only an entry in it could not be followed. That is a failure of the
// search, not a path that cannot be reached at all.
TEST_F(FolderSearchTest, AnEntryOfTheRootThatCannotBeFollowedIsNoInaccessibleRoot) {
    Touch(QStringLiteral("a.mp3"));
    Link(QString(300, QLatin1Char('n')), QStringLiteral("overlong"));
    for (const bool subFolders : {true, false}) {
        const SearchOutcome out = Find(QString(), subFolders);
        ASSERT_TRUE(out.failure) << subFolders;
        EXPECT_FALSE(out.failure->pathInaccessible) << subFolders;
        EXPECT_EQ(out.failure->code, ENAMETOOLONG) << subFolders;
    }
}

TEST_F(FolderSearchTest, CancelDuringTheRootScanReturnsWhatWasFound) {
    for (int i = 0; i < 5; ++i) Touch(QStringLiteral("f%1.mp3").arg(i));
    Touch(QStringLiteral("sub/deep.mp3"));
    int pumps = 0;
    ui.onPump = [&] {
        if (++pumps == 3) cancel = true;
    };
    const SearchOutcome out = Find(QString(), true);
    EXPECT_TRUE(out.cancelled);
    // Two entries were looked at before the third chance to run events noticed the cancel.
    EXPECT_LE(out.files.size(), 2u);
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(FolderSearchTest, InsideALevelCancelIsNoticedOnlyBeforeTheNextLevel) {
    Touch(QStringLiteral("top.mp3"));
    Touch(QStringLiteral("sub/one.mp3"));
    Touch(QStringLiteral("sub/deeper/two.mp3"));
    // Count the chances to run events that the root scan alone takes.
    ScriptedInteraction counter;
    EventPacer counting(counter, 0);
    bool noCancel = false;
    SearchContext countContext{counter, noCancel, counting, nullptr};
    SearchFolder(Root(), QString(), false, countContext);
    const int rootPumps = counter.pumps;

    for (const auto& [pumpAt, expected] :
         {std::pair{rootPumps + 1, QStringList{QStringLiteral("top.mp3")}},
          std::pair{rootPumps + 2, QStringList{QStringLiteral("top.mp3"), QStringLiteral("sub/one.mp3")}}}) {
        cancel = false;
        ui.pumps = 0;
        const int at = pumpAt;
        ui.onPump = [&, at] {
            if (ui.pumps == at) cancel = true;
        };
        const SearchOutcome out = Find(QString(), true);
        EXPECT_TRUE(out.cancelled) << at;
        EXPECT_EQ(Relative(out), expected) << at;
    }
}

}  // namespace
