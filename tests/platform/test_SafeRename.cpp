// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeRename.h"
#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystemOps.h"
#include "support/ModelFileSystem.h"

namespace saffrel {
namespace {

using test::ModelFileSystem;
using Entries = std::map<std::string, std::uint64_t>;

const ModelFileSystem::Kind kKinds[] = {
    {"local, no-replace rename", 0, 0, false},
    {"vfat (EINVAL, no links)", EINVAL, EPERM, true},
    {"exFAT (EINVAL, links unsupported)", EINVAL, EOPNOTSUPP, true},
    {"exFAT through FUSE (an inode number per spelling)", EINVAL, EPERM, true, true},
    {"NTFS through FUSE (EINVAL, links)", EINVAL, 0, false},
    {"old kernel (ENOSYS, links)", ENOSYS, 0, false},
    {"network share (EOPNOTSUPP, links)", EOPNOTSUPP, 0, true},
    {"network share (EOPNOTSUPP, ENOTSUP)", EOPNOTSUPP, ENOTSUP, false},
    {"case-insensitive folder with no-replace rename", 0, 0, true},
    {"sshfs (EINVAL, links, a number per name)", EINVAL, 0, false, true},
};

// These two pick rows by position, counted from 0, so a row added or moved above them has to
// change the numbers too.
const ModelFileSystem::Kind kExFatFuse = kKinds[3];
const ModelFileSystem::Kind kNtfsFuse = kKinds[4];

bool IsTemporaryName(const std::string& name) { return name.find(".saffrel-tmp-") != std::string::npos; }

// The calls that change names, in the order made.
std::vector<std::string> Changes(const std::vector<std::string>& calls) {
    std::vector<std::string> changes;
    for (const auto& c : calls)
        if (c != "identify" && c != "list") changes.push_back(c);
    return changes;
}

class SafeRenameOnEveryKind : public testing::TestWithParam<ModelFileSystem::Kind> {};

TEST_P(SafeRenameOnEveryKind, RenamesToAFreeName) {
    ModelFileSystem fs(GetParam());
    fs.Add("/m/a.MP3", 7);
    EXPECT_EQ(SafeRename("/m/a.MP3", "/m/Title.mp3", fs), RenameResult{});
    // The same inode under the new name shows that the file itself was renamed and not copied.
    EXPECT_EQ(fs.Entries(), (Entries{{"/m/Title.mp3", 7}}));
}

TEST_P(SafeRenameOnEveryKind, NeverReplacesAnotherFile) {
    ModelFileSystem fs(GetParam());
    fs.Add("/m/a.mp3", 1);
    fs.Add("/m/b.mp3", 2);
    EXPECT_EQ(SafeRename("/m/a.mp3", "/m/b.mp3", fs).error, EEXIST);
    EXPECT_EQ(fs.Entries(), (Entries{{"/m/a.mp3", 1}, {"/m/b.mp3", 2}}));
    // A plain rename replaces whatever has the new name, so it must not even be tried while
    // another file is there.
    EXPECT_EQ(std::count(fs.calls.begin(), fs.calls.end(), "rename"), 0);
}

// Where case is ignored, the new name already leads to the file itself and looks taken. The rename
// has to see that this is its own file and still end with the exact new spelling. In a
// case-sensitive folder the new name is simply free.
TEST_P(SafeRenameOnEveryKind, ChangesOnlyTheLetterCase) {
    ModelFileSystem fs(GetParam());
    fs.Add("/m/SONG.MP3", 5);
    fs.Add("/m/other.mp3", 6);
    EXPECT_EQ(SafeRename("/m/SONG.MP3", "/m/SONG.mp3", fs), RenameResult{});
    // Exact spelling, same file, no temporary name left behind.
    EXPECT_EQ(fs.Entries(), (Entries{{"/m/SONG.mp3", 5}, {"/m/other.mp3", 6}}));
}

TEST_P(SafeRenameOnEveryKind, LetterCaseOfAnotherFileIsStillTaken) {
    ModelFileSystem fs(GetParam());
    fs.Add("/m/a.mp3", 1);
    fs.Add("/m/B.mp3", 2);
    // B.mp3 blocks b.mp3 only where letter case is ignored. Elsewhere they are two names, and the
    // rename goes through beside it.
    const int rc = SafeRename("/m/a.mp3", "/m/b.mp3", fs).error;
    if (GetParam().caseInsensitive) {
        EXPECT_EQ(rc, EEXIST);
        EXPECT_EQ(fs.Entries(), (Entries{{"/m/B.mp3", 2}, {"/m/a.mp3", 1}}));
    } else {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(fs.Entries(), (Entries{{"/m/B.mp3", 2}, {"/m/b.mp3", 1}}));
    }
}

TEST_P(SafeRenameOnEveryKind, MissingSourceIsNotFound) {
    ModelFileSystem fs(GetParam());
    EXPECT_EQ(SafeRename("/m/gone.mp3", "/m/x.mp3", fs).error, ENOENT);
    EXPECT_TRUE(fs.Entries().empty());
}

// The kinds' own names hold spaces and brackets, which test names may not, so the tests are
// numbered: kind0 is the first row of kKinds.
INSTANTIATE_TEST_SUITE_P(Kinds, SafeRenameOnEveryKind, testing::ValuesIn(kKinds),
                         [](const auto& info) { return "kind" + std::to_string(info.index); });

TEST(SafeRename, CaseChangeOntoAnotherFileIsRefused) {
    // SONG.MP3 → song.mp3 where song.mp3 is another file: only a case-sensitive folder holds both.
    for (const auto& kind : kKinds) {
        if (kind.caseInsensitive) continue;
        ModelFileSystem fs(kind);
        fs.Add("/m/SONG.MP3", 1);
        fs.Add("/m/song.mp3", 2);
        EXPECT_EQ(SafeRename("/m/SONG.MP3", "/m/song.mp3", fs).error, EEXIST) << kind.name;
        EXPECT_EQ(fs.Entries(), (Entries{{"/m/SONG.MP3", 1}, {"/m/song.mp3", 2}})) << kind.name;
    }
}

TEST(SafeRename, TakesTheFallbacksInOrder) {
    struct Case {
        ModelFileSystem::Kind kind;
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {{"", 0, 0, false}, {"noreplace"}},
        {{"", EINVAL, 0, false}, {"noreplace", "link", "rename", "unlink"}},
        {{"", EINVAL, EPERM, false}, {"noreplace", "link", "create", "rename"}},
        {{"", ENOSYS, ENOTSUP, false}, {"noreplace", "link", "create", "rename"}},
    };
    for (const Case& c : cases) {
        ModelFileSystem fs(c.kind);
        fs.Add("/m/a", 1);
        EXPECT_EQ(SafeRename("/m/a", "/m/b", fs), RenameResult{});
        EXPECT_EQ(Changes(fs.calls), c.changes);
        EXPECT_EQ(fs.Entries(), (Entries{{"/m/b", 1}}));
    }
}

TEST(SafeRename, OtherRefusalsOfTheFirstCallAreTheAnswer) {
    // These errors speak about the files and not about missing support, so trying another way
    // would be wrong. The full list of calls is compared, so not even a look at a file may follow.
    // EXDEV in particular has to come back as it is, since a move between file systems starts its
    // copy on it.
    for (int answer : {EACCES, EROFS, EXDEV, ENAMETOOLONG}) {
        ModelFileSystem fs({"", answer, 0, false});
        fs.Add("/m/a", 1);
        EXPECT_EQ(SafeRename("/m/a", "/m/b", fs).error, answer);
        EXPECT_EQ(fs.calls, std::vector<std::string>{"noreplace"});
    }
}

TEST(SafeRename, OtherRefusalsOfTheLinkAreTheAnswer) {
    // The same holds one step later: a link refused for one of these reasons must not lead on to
    // the placeholder.
    for (int answer : {EACCES, EMLINK, ENOSPC, EROFS}) {
        ModelFileSystem fs({"", EINVAL, answer, false});
        fs.Add("/m/a", 1);
        EXPECT_EQ(SafeRename("/m/a", "/m/b", fs).error, answer);
        EXPECT_EQ(Changes(fs.calls), (std::vector<std::string>{"noreplace", "link"}));
        EXPECT_EQ(fs.Entries(), (Entries{{"/m/a", 1}}));
    }
}

TEST(SafeRename, FailedUnlinkAfterLinkTakesTheNewNameBack) {
    ModelFileSystem fs({"", EINVAL, 0, false});
    fs.Add("/m/a", 1);
    // The unlink that drops the old name, wherever it has stepped aside to, is refused.
    bool refused = false;
    fs.onCall = [&](const std::string& call, const std::string&) {
        if (call != "unlink" || refused) return 0;
        refused = true;
        return EBUSY;
    };
    EXPECT_EQ(SafeRename("/m/a", "/m/b", fs).error, EBUSY);
    EXPECT_EQ(fs.Entries(), (Entries{{"/m/a", 1}}));
}

TEST(SafeRename, HardLinksOfOneFileAreNotACaseChange) {
    for (const auto& kind : kKinds) {
        if (kind.caseInsensitive) continue;
        ModelFileSystem fs(kind);
        // Both names carry inode 3, so a matching identity alone must not pass for a change of
        // letter case. A plain rename between two links of one file does nothing and reports
        // success, which would be a wrong answer here.
        fs.Add("/m/a.mp3", 3);
        fs.Add("/m/b.mp3", 3);
        EXPECT_EQ(SafeRename("/m/a.mp3", "/m/b.mp3", fs).error, EEXIST) << kind.name;
        EXPECT_EQ(fs.Entries(), (Entries{{"/m/a.mp3", 3}, {"/m/b.mp3", 3}})) << kind.name;
    }
}

// exFAT through FUSE finds SONG.mp3 when SONG.MP3 is asked for, but answers another inode number
// for it, so the two names look like two files; only the folder's listing shows there is one.
TEST(SafeRename, CaseChangeWhereEachSpellingHasItsOwnInode) {
    ModelFileSystem fs(kExFatFuse);
    fs.Add("/m/SONG.MP3", 5);
    // First makes sure that the model really shows two identities for the one file. Without that
    // the rename below would pass without needing the folder's listing.
    FileIdentity upper, lower;
    ASSERT_EQ(fs.Identify("/m/SONG.MP3", upper), 0);
    ASSERT_EQ(fs.Identify("/m/SONG.mp3", lower), 0);
    ASSERT_NE(upper, lower);

    EXPECT_EQ(SafeRename("/m/SONG.MP3", "/m/SONG.mp3", fs), RenameResult{});
    EXPECT_EQ(fs.Entries(), (Entries{{"/m/SONG.mp3", 5}}));
}

TEST(SafeRename, UnreadableFolderLeavesACaseChangeRefused) {
    ModelFileSystem fs(kExFatFuse);
    fs.Add("/m/SONG.MP3", 5);
    // Without the listing it cannot be told whether the two spellings are one file or two, so the
    // new name counts as taken. The answer is EEXIST and not the EACCES of the listing.
    fs.onCall = [](const std::string& call, const std::string&) { return call == "list" ? EACCES : 0; };
    EXPECT_EQ(SafeRename("/m/SONG.MP3", "/m/SONG.mp3", fs).error, EEXIST);
    EXPECT_EQ(fs.Entries(), (Entries{{"/m/SONG.MP3", 5}}));
}

// Without renaming that refuses to replace and without links, another program may create the new
// name at any moment; the rename must never land on that program's file.
TEST(SafeRename, NameCreatedByAnotherProgramMeanwhileIsNotReplaced) {
    for (const char* moment : {"create", "identify", "rename"}) {
        ModelFileSystem fs({"exFAT", EINVAL, EPERM, true});
        fs.Add("/m/a.mp3", 1);
        std::uint64_t theirs = 0;
        bool linkTried = false;
        fs.onCall = [&](const std::string& call, const std::string&) {
            linkTried = linkTried || call == "link";
            // Waiting for the link skips any earlier call of the same name, so the act falls into
            // the placeholder steps, and theirs == 0 makes it happen once. Before "create" the new
            // name is still free and the other program gets it. Once the placeholder stands its
            // create fails, theirs stays 0 and the second branch below applies.
            if (linkTried && call == moment && theirs == 0) theirs = fs.OtherCreates("/m/b.mp3");
            return 0;
        };
        const RenameResult result = SafeRename("/m/a.mp3", "/m/b.mp3", fs);
        if (theirs != 0) {
            EXPECT_EQ(result.error, EEXIST) << moment;
            EXPECT_EQ(fs.Entries(), (Entries{{"/m/a.mp3", 1}, {"/m/b.mp3", theirs}})) << moment;
        } else {
            // The name was ours already: the other program's create failed, it has lost nothing.
            EXPECT_EQ(result, RenameResult{}) << moment;
            EXPECT_EQ(fs.Entries(), (Entries{{"/m/b.mp3", 1}})) << moment;
        }
    }
}

TEST(SafeRename, FailedRenameRemovesOnlyItsOwnPlaceholder) {
    struct Case {
        const char* what;
        bool otherSavesOverPlaceholder;
    };
    for (const Case c :
         {Case{"placeholder still ours", false}, Case{"placeholder replaced meanwhile", true}}) {
        ModelFileSystem fs({"exFAT", EINVAL, EPERM, false});
        fs.Add("/m/a.mp3", 1);
        std::uint64_t theirs = 0;
        fs.onCall = [&](const std::string& call, const std::string&) {
            if (call != "rename") return 0;
            if (c.otherSavesOverPlaceholder) theirs = fs.OtherSavesOver("/m/b.mp3");
            return EACCES;
        };
        EXPECT_EQ(SafeRename("/m/a.mp3", "/m/b.mp3", fs).error, EACCES) << c.what;
        Entries expected{{"/m/a.mp3", 1}};
        if (theirs) expected["/m/b.mp3"] = theirs;
        EXPECT_EQ(fs.Entries(), expected) << c.what;
    }
}

// NTFS through FUSE links and unlinks. A program that saves the usual way (a new file renamed over
// the old name) between the two calls must keep its new file.
TEST(SafeRename, FileSavedOverTheOldNameAfterTheLinkIsKept) {
    ModelFileSystem fs(kNtfsFuse);
    fs.Add("/m/a.mp3", 1);
    bool linked = false;
    std::uint64_t theirs = 0;
    fs.onCall = [&](const std::string& call, const std::string&) {
        // The check comes before the flag is set, so the save happens at the first call after the
        // link and not at the link itself. By then inode 1 also has the name /m/b.mp3, and
        // /m/a.mp3 belongs to the other program.
        if (linked && theirs == 0) theirs = fs.OtherSavesOver("/m/a.mp3");
        linked = linked || call == "link";
        return 0;
    };
    // Our file carries its new name; nothing was deleted.
    EXPECT_EQ(SafeRename("/m/a.mp3", "/m/b.mp3", fs), RenameResult{});
    EXPECT_EQ(fs.Entries(), (Entries{{"/m/a.mp3", theirs}, {"/m/b.mp3", 1}}));
}

// Where links are refused, another program that opens the new name with O_CREAT|O_TRUNC between the
// check of the placeholder and the rename onto it writes into the placeholder; the rename then takes
// the name from it. What it wrote is kept beside, and the rename does not read as done.
TEST(SafeRename, SaveIntoThePlaceholderJustBeforeTheRenameIsKeptBeside) {
    struct Case {
        ModelFileSystem::Kind kind;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {kKinds[1], "/m/a.mp3", "/m/b.mp3"},
        {kKinds[2], "/m/a.mp3", "/m/b.mp3"},
        {kExFatFuse, "/m/a.mp3", "/m/b.mp3"},
        {kExFatFuse, "/m/SONG.MP3", "/m/SONG.mp3"},
    };
    for (const Case& c : cases) {
        const std::string where = std::string(c.kind.name) + ", " + c.from + " -> " + c.to;
        ModelFileSystem fs(c.kind);
        fs.Add(c.from, 5);
        std::uint64_t theirs = 0;
        fs.onCall = [&](const std::string& call, const std::string& path) {
            if (call == "rename" && path == c.to && theirs == 0) theirs = fs.OtherWritesInto(c.to);
            return 0;
        };
        const RenameResult result = SafeRename(c.from, c.to, fs);
        ASSERT_NE(theirs, 0u) << where;
        EXPECT_EQ(result.error, EEXIST) << where;
        EXPECT_EQ(result.strandedAt, c.to) << where;
        const std::string kept = result.keptAt.toStdString();
        EXPECT_TRUE(result.keptAt.startsWith(QByteArray(QByteArray(c.to).chopped(4) + ".saffrel-kept-")))
            << kept;
        EXPECT_TRUE(result.keptAt.endsWith(".mp3")) << kept;
        const Entries entries = fs.Entries();
        ASSERT_EQ(entries.size(), 2u) << where;
        EXPECT_EQ(entries.at(c.to), 5u) << where;
        ASSERT_EQ(entries.count(kept), 1u) << where;
        EXPECT_EQ(fs.copiedFrom[entries.at(kept)], theirs) << where;
        EXPECT_EQ(fs.VersionOf(entries.at(kept)), fs.VersionOf(theirs)) << where;
    }
}

TEST(SafeRename, SaveIntoThePlaceholderThatCannotBeKeptIsAFailure) {
    ModelFileSystem fs(kExFatFuse);
    fs.Add("/m/a.mp3", 5);
    fs.copyFailsWith = ENOSPC;
    fs.onCall = [&](const std::string& call, const std::string&) {
        if (call == "rename") fs.OtherWritesInto("/m/b.mp3");
        return 0;
    };
    // The file has its new name; the partial copy is gone again.
    EXPECT_EQ(SafeRename("/m/a.mp3", "/m/b.mp3", fs), (RenameResult{ENOSPC, "/m/b.mp3"}));
    EXPECT_EQ(fs.Entries(), (Entries{{"/m/b.mp3", 5}}));
}

// Where the fallback links the new name and drops the old one, another program may save a new
// version over the old name (a new file renamed over it) at any moment until the old name is gone.
// That version keeps the old name; only our own link is ever removed.
TEST(SafeRename, VersionSavedOverTheOldNameWhileItIsDroppedKeepsTheName) {
    for (const char* before : {"identify", "rename", "unlink"}) {
        ModelFileSystem fs(kNtfsFuse);
        fs.Add("/m/a.mp3", 1);
        bool linked = false;
        std::uint64_t theirs = 0;
        fs.onCall = [&](const std::string& call, const std::string&) {
            if (linked && call == before && theirs == 0) theirs = fs.OtherSavesOver("/m/a.mp3");
            linked = linked || call == "link";
            return 0;
        };
        EXPECT_EQ(SafeRename("/m/a.mp3", "/m/b.mp3", fs), RenameResult{}) << before;
        ASSERT_NE(theirs, 0u) << before;
        EXPECT_EQ(fs.Entries(), (Entries{{"/m/a.mp3", theirs}, {"/m/b.mp3", 1}})) << before;
    }
}

// The other program saves again after its first version stepped aside with the old name: the old
// name is its newest version's, the older one stays where it is and is told.
TEST(SafeRename, VersionThatCannotGetItsNameBackIsKeptAndTold) {
    ModelFileSystem fs(kNtfsFuse);
    fs.Add("/m/a.mp3", 1);
    bool linked = false;
    std::uint64_t first = 0, second = 0;
    fs.onCall = [&](const std::string& call, const std::string& path) {
        if (linked && call == "rename" && first == 0) first = fs.OtherSavesOver("/m/a.mp3");
        if (first != 0 && call == "link" && path == "/m/a.mp3" && second == 0)
            second = fs.OtherSavesOver("/m/a.mp3");
        linked = linked || call == "link";
        return 0;
    };
    const RenameResult result = SafeRename("/m/a.mp3", "/m/b.mp3", fs);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(result.error, EEXIST);
    EXPECT_EQ(result.strandedAt, "/m/b.mp3");
    EXPECT_TRUE(result.keptAt.startsWith("/m/a.saffrel-aside-")) << result.keptAt.toStdString();
    EXPECT_EQ(fs.Entries(),
              (Entries{{"/m/a.mp3", second}, {"/m/b.mp3", 1}, {result.keptAt.toStdString(), first}}));
}

TEST(SafeRename, NameTakenDuringACaseChangeStrandsTheFileVisibly) {
    ModelFileSystem fs({"", 0, 0, true});
    fs.Add("/m/SONG.MP3", 5);
    // The no-replace rename to the new spelling can be called twice: directly, and again from the
    // temporary name. Entries() holds exact spellings, so a missing /m/SONG.MP3 tells the second
    // call from the first.
    fs.onCall = [&](const std::string& call, const std::string& to) {
        // Another program takes the name while the file has stepped aside; in a case-insensitive
        // folder that also takes the old name, so the file stays under its temporary name.
        if (call == "noreplace" && to == "/m/SONG.mp3" && fs.Entries().count("/m/SONG.MP3") == 0)
            fs.OtherCreates("/m/song.mp3");
        return 0;
    };
    const RenameResult result = SafeRename("/m/SONG.MP3", "/m/SONG.mp3", fs);
    // The answer has two parts: why the rename failed, and where the file is now. Without the
    // second part the caller could not find it again.
    EXPECT_EQ(result.error, EEXIST);
    const Entries entries = fs.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.count("/m/song.mp3"), 1u);
    // The reported name has to exist before at() looks it up, and it must hold inode 5, the file
    // that was to be renamed.
    ASSERT_EQ(entries.count(result.strandedAt.toStdString()), 1u) << result.strandedAt.toStdString();
    EXPECT_EQ(entries.at(result.strandedAt.toStdString()), 5u);
    // Visible, beside the file, and still of its kind.
    EXPECT_TRUE(result.strandedAt.startsWith("/m/SONG.saffrel-tmp-")) << result.strandedAt.toStdString();
    EXPECT_TRUE(result.strandedAt.endsWith(".MP3")) << result.strandedAt.toStdString();
}

TEST(SafeRename, FailedSecondStepOfACaseChangePutsTheFileBack) {
    ModelFileSystem fs({"", 0, 0, true});
    fs.Add("/m/SONG.MP3", 5);
    fs.onCall = [&](const std::string& call, const std::string& to) {
        // The move from the temporary name to the new one is refused.
        if (call == "noreplace" && to == "/m/SONG.mp3" && fs.Entries().count("/m/SONG.MP3") == 0)
            return EACCES;
        return 0;
    };
    EXPECT_EQ(SafeRename("/m/SONG.MP3", "/m/SONG.mp3", fs), (RenameResult{EACCES, {}}));
    EXPECT_EQ(fs.Entries(), (Entries{{"/m/SONG.MP3", 5}}));
}

TEST(SafeRename, TemporaryNameInUseIsPassedOver) {
    ModelFileSystem fs({"", 0, 0, true});
    fs.Add("/m/SONG.MP3", 5);
    std::string strangers;
    fs.onCall = [&](const std::string& call, const std::string& to) {
        // The first temporary name the rename picks is already somebody's file.
        if (call == "noreplace" && IsTemporaryName(to) && strangers.empty()) {
            strangers = to;
            fs.OtherCreates(to);
        }
        return 0;
    };
    // The rename goes on with another temporary name and succeeds. The two entries left are the
    // renamed file and the stranger's.
    EXPECT_EQ(SafeRename("/m/SONG.MP3", "/m/SONG.mp3", fs), RenameResult{});
    const Entries entries = fs.Entries();
    EXPECT_EQ(entries.at("/m/SONG.mp3"), 5u);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.count(strangers), 1u);  // the stranger's temporary-looking file stays
}

TEST(SafeRename, TemporaryNameOfALongNameFitsTheFolder) {
    // 83 three-byte characters and a letter, with or without ".MP3": up to 254 bytes, one short of
    // the limit, so the temporary name must give up part of the name.
    std::string stem;
    for (int i = 0; i < 83; ++i) stem += "\xE3\x81\x82";
    for (const std::string extension : {".MP3", ""}) {
        ModelFileSystem fs({"", 0, 0, true});
        std::string from = "/m/" + stem;
        from += "A" + extension;
        const std::string to = "/m/" + stem + "a" + (extension.empty() ? "" : ".mp3");
        fs.Add(from, 5);
        std::string temporary;
        fs.onCall = [&](const std::string& call, const std::string& path) {
            if (call == "noreplace" && IsTemporaryName(path) && temporary.empty()) temporary = path;
            return 0;
        };
        EXPECT_EQ(SafeRename(QByteArray::fromStdString(from), QByteArray::fromStdString(to), fs),
                  RenameResult{});
        EXPECT_EQ(fs.Entries(), (Entries{{to, 5}}));
        ASSERT_FALSE(temporary.empty()) << extension;
        const QByteArray name = QByteArray::fromStdString(temporary.substr(3));
        EXPECT_LE(name.size(), 255);
        EXPECT_EQ(QString::fromUtf8(name).toUtf8(), name) << "a character was cut apart";
        EXPECT_TRUE(name.startsWith("\xE3\x81\x82\xE3\x81\x82"));
        EXPECT_EQ(name.endsWith(".MP3"), !extension.empty());
    }
}

TEST(SafeRename, SameNameIsDoneWhenTheFileExists) {
    ModelFileSystem fs({"", 0, 0, false});
    fs.Add("/m/a", 1);
    EXPECT_EQ(SafeRename("/m/a", "/m/a", fs), RenameResult{});
    // Nothing may be changed for a name that is already right. The file still has to be looked
    // for, as the next line expects ENOENT when there is none.
    EXPECT_EQ(Changes(fs.calls), std::vector<std::string>{});
    EXPECT_EQ(SafeRename("/m/none", "/m/none", fs).error, ENOENT);
}

// Another program, or a failing disk, acts once just before the k-th call of a rename, for every k
// and every kind of file system. Whatever the rename answers, nothing that program made is lost,
// the file is exactly where the answer says, and no name of the rename's own is left behind.
//
// One moment is left out: a change of a name just before the very call that removes that name, or
// that replaces it with another file (a save into the placeholder just before the rename onto it is
// the exception: that save is still read through the placeholder held open). Any check has to come
// before the call, so no program can see such a change in time. Another program's file may come
// through as a copy of the same content, under the name the answer gives.
struct Disturbance {
    const char* name;
    // Acts on the model; answers the call's forced answer (0: the call goes on as usual).
    int (*act)(ModelFileSystem& fs, const std::string& from, const std::string& to);
    // The name it changes, from or to; none for a failing call.
    enum { None, Old, New } touches;
};

// The two kinds of saving differ in what they leave to be seen: saving over a name puts a new
// inode there, while saving in place keeps the inode and changes only its version. Creating a name
// that still exists has no effect, so the second entry matters only from the moment the old name
// is free.
const Disturbance kDisturbances[] = {
    {"another program creates the new name",
     [](ModelFileSystem& fs, const std::string&, const std::string& to) {
         fs.OtherCreates(to);
         return 0;
     },
     Disturbance::New},
    {"another program creates the old name once free",
     [](ModelFileSystem& fs, const std::string& from, const std::string&) {
         fs.OtherCreates(from);
         return 0;
     },
     Disturbance::Old},
    {"another program saves over the old name",
     [](ModelFileSystem& fs, const std::string& from, const std::string&) {
         fs.OtherSavesOver(from);
         return 0;
     },
     Disturbance::Old},
    {"another program saves into the new name in place (O_CREAT|O_TRUNC)",
     [](ModelFileSystem& fs, const std::string&, const std::string& to) {
         fs.OtherWritesInto(to);
         return 0;
     },
     Disturbance::New},
    {"the call fails", [](ModelFileSystem&, const std::string&, const std::string&) { return EIO; },
     Disturbance::None},
};

struct Scenario {
    const char* name;
    std::string from;
    std::string to;
};

// The first scenario leads to a free name. The second is the one where the file may get in its own
// way and have to step aside to a temporary name.
const Scenario kScenarios[] = {
    {"new name", "/m/SONG.MP3", "/m/Title.mp3"},
    {"letter case only", "/m/SONG.MP3", "/m/SONG.mp3"},
};

void CheckAfterDisturbance(const ModelFileSystem::Kind& kind, const Scenario& scenario, const Disturbance& d,
                           size_t moment) {
    constexpr std::uint64_t ours = 5;
    ModelFileSystem fs(kind);
    fs.Add(scenario.from, ours);
    fs.Add("/m/other.mp3", 6);
    size_t count = 0;
    bool failureForced = false;
    std::set<std::uint64_t> theirs{6};
    std::set<std::string> theirNames{"/m/other.mp3"};
    bool oursReplacedByThem = false;
    const QString touched =
        QString::fromStdString(d.touches == Disturbance::Old ? scenario.from : scenario.to);
    fs.onCall = [&](const std::string& call, const std::string& path) {
        if (count++ != moment) return 0;
        const bool destroys = call == "unlink" || (call == "rename" && d.touches != Disturbance::New);
        if (d.touches != Disturbance::None && destroys &&
            touched.compare(QString::fromStdString(path),
                            kind.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
            return 0;
        const auto before = fs.Entries();
        std::map<std::uint64_t, FileVersion> versionsBefore;
        for (const auto& [name, inode] : before) versionsBefore[inode] = fs.VersionOf(inode);
        const int forced = d.act(fs, scenario.from, scenario.to);
        failureForced = forced != 0 && call != "identify" && call != "list";
        for (const auto& [name, inode] : fs.Entries()) {
            // A file written into in place keeps its inode, but what it holds is theirs.
            if (before.count(name) == 0 || before.at(name) != inode ||
                !(versionsBefore[inode] == fs.VersionOf(inode))) {
                theirs.insert(inode);
                theirNames.insert(name);
            }
        }
        // Saving over a name of the file replaces the file, as it would without any rename going on.
        for (const auto& [name, inode] : before)
            oursReplacedByThem = oursReplacedByThem || (inode == ours && !fs.Entries().count(name)) ||
                                 (inode == ours && fs.Entries().at(name) != ours);
        return failureForced ? forced : 0;
    };
    const RenameResult result =
        SafeRename(QByteArray::fromStdString(scenario.from), QByteArray::fromStdString(scenario.to), fs);
    const std::string where = std::string(kind.name) + ", " + scenario.name + ", " + d.name +
                              " before call " + std::to_string(moment) + ": answer " +
                              std::to_string(result.error) + " " + result.strandedAt.toStdString();
    const Entries entries = fs.Entries();

    const auto keptAsCopy = [&](std::uint64_t inode) {
        return entries.count(result.keptAt.toStdString()) == 1 &&
               fs.copiedFrom[entries.at(result.keptAt.toStdString())] == inode &&
               fs.VersionOf(entries.at(result.keptAt.toStdString())) == fs.VersionOf(inode);
    };
    for (std::uint64_t inode : theirs)
        EXPECT_TRUE(fs.HasInode(inode) || keptAsCopy(inode)) << where << ": their file " << inode << " lost";
    if (!oursReplacedByThem) {
        const std::string expected = result.error == 0              ? scenario.to
                                     : !result.strandedAt.isEmpty() ? result.strandedAt.toStdString()
                                                                    : scenario.from;
        EXPECT_EQ(
            std::count_if(entries.begin(), entries.end(), [&](const auto& e) { return e.second == ours; }), 1)
            << where;
        EXPECT_TRUE(entries.count(expected) == 1 && entries.at(expected) == ours)
            << where << ": not at " << expected;
    }
    if (result.error == 0) {
        EXPECT_TRUE(result.strandedAt.isEmpty()) << where;
    }
    if (failureForced) {
        EXPECT_NE(result.error, 0) << where << ": a refused call reported as success";
    }
    for (const auto& [name, inode] : entries) {
        const bool known = name == scenario.from || name == scenario.to || theirNames.count(name) ||
                           name == result.strandedAt.toStdString() || name == result.keptAt.toStdString();
        EXPECT_TRUE(known) << where << ": left behind " << name;
        EXPECT_NE(name.rfind("/m/.", 0), 0u) << where << ": hidden " << name;
    }
}

TEST(SafeRename, AnotherProgramActingBeforeAnyCallLosesNothing) {
    for (const auto& kind : kKinds) {
        for (const Scenario& scenario : kScenarios) {
            ModelFileSystem quiet(kind);
            quiet.Add(scenario.from, 5);
            quiet.Add("/m/other.mp3", 6);
            ASSERT_EQ(SafeRename(QByteArray::fromStdString(scenario.from),
                                 QByteArray::fromStdString(scenario.to), quiet),
                      RenameResult{})
                << kind.name << ", " << scenario.name;
            for (const Disturbance& d : kDisturbances)
                for (size_t moment = 0; moment <= quiet.calls.size(); ++moment)
                    CheckAfterDisturbance(kind, scenario, d, moment);
        }
    }
}

// The same rules on the real file system of this machine.
class SafeRenameOnDisk : public testing::Test {
  protected:
    // The system's calls, as the program makes them.
    const std::unique_ptr<FileSystemOps> system = NewPosixFileSystem();

  protected:
    QByteArray Path(const char* name) const {
        return QFile::encodeName(dir.filePath(QString::fromUtf8(name)));
    }
    void Write(const char* name, const QByteArray& bytes) const {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read(const char* name) const {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList Names() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QTemporaryDir dir;
};

TEST_F(SafeRenameOnDisk, RenamesAndRefusesToReplace) {
    Write("a.MP3", "first");
    Write("b.mp3", "second");
    EXPECT_EQ(SafeRename(Path("a.MP3"), Path("b.mp3"), *system).error, EEXIST);
    EXPECT_EQ(Read("a.MP3"), "first");
    EXPECT_EQ(Read("b.mp3"), "second");

    EXPECT_EQ(SafeRename(Path("a.MP3"), Path("a.mp3"), *system), RenameResult{});
    EXPECT_EQ(Read("a.mp3"), "first");
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
}

TEST_F(SafeRenameOnDisk, ReportsTheSystemsAnswers) {
    Write("a", "x");
    EXPECT_EQ(SafeRename(Path("gone"), Path("b"), *system).error, ENOENT);
    EXPECT_EQ(SafeRename(Path("a"), Path("no-such-folder/b"), *system).error, ENOENT);
    EXPECT_EQ(SafeRename(Path("a"), Path(std::string(256, 'n').c_str()), *system).error, ENAMETOOLONG);
    EXPECT_EQ(SafeRename(Path("a"), Path("a"), *system), RenameResult{});
    EXPECT_EQ(Read("a"), "x");
    EXPECT_EQ(system->NameMax(QFile::encodeName(dir.path())), 255);
}

TEST_F(SafeRenameOnDisk, TheSystemsCallsAnswerAsTheRenameExpects) {
    FileSystemOps& fs = *system;
    FileIdentity made, found;
    FileVersion version;
    std::unique_ptr<HeldFile> held, none;
    ASSERT_EQ(fs.CreateExclusive(Path("p"), made, version, held), 0);
    EXPECT_EQ(fs.CreateExclusive(Path("p"), found, version, none), EEXIST);
    EXPECT_EQ(none, nullptr);
    ASSERT_EQ(fs.Identify(Path("p"), found), 0);
    EXPECT_EQ(found, made);
    EXPECT_EQ(Read("p"), "");

    QByteArrayList names;
    ASSERT_EQ(fs.ListFolder(QFile::encodeName(dir.path()) + '/', names), 0);
    EXPECT_EQ(names, QByteArrayList{"p"});
    EXPECT_EQ(fs.ListFolder(Path("none/"), names), ENOENT);

    EXPECT_EQ(UnlinkIfSame(fs, Path("p"), FileIdentity{made.device, made.inode + 1}), EEXIST);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("p")});
    EXPECT_EQ(UnlinkIfSame(fs, Path("p"), made), 0);
    EXPECT_TRUE(Names().isEmpty());
}

// The wording is left to the system, so the test asks only that it is there, differs between two
// errors and follows the number, which is 2 for ENOENT.
TEST(SystemErrorText, DescribesTheError) {
    EXPECT_FALSE(SystemErrorText(ENOENT).isEmpty());
    EXPECT_NE(SystemErrorText(ENOENT), SystemErrorText(EACCES));
    EXPECT_EQ(ErrnoText(ENOENT), QStringLiteral("2 ") + SystemErrorText(ENOENT));
}

}  // namespace
}  // namespace saffrel
