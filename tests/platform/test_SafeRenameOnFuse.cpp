// SPDX-License-Identifier: GPL-3.0-or-later
// The rename on real FUSE file systems that this machine can mount: exFAT (no no-replace rename,
// no hard links, case-insensitive, an inode number per spelling) and NTFS through ntfs-3g (no
// no-replace rename, hard links). Each test mounts a fresh image and skips where mounting is not
// possible (no root, no /dev/fuse, tools missing).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystemOps.h"
#include "platform/SafeRename.h"
#include "support/HookedFileSystem.h"
#include "support/ScratchMount.h"

namespace saffrel {
namespace {

using test::ScratchMount;

class SafeRenameOnFuse : public testing::TestWithParam<ScratchMount::Type> {
  protected:
    // The system's calls, as the program makes them.
    const std::unique_ptr<FileSystemOps> system = NewPosixFileSystem();

  protected:
    void SetUp() override {
        const QString why = mount_.Mount(GetParam(), 32 << 20);
        if (!why.isEmpty())
            GTEST_SKIP() << ScratchMount::Name(GetParam())
                         << " cannot be mounted here: " << why.toStdString();
        folder_ = mount_.Folder() + "d/";
        ASSERT_EQ(::mkdir(folder_.constData(), 0755), 0);
    }
    bool CaseInsensitive() const { return GetParam() == ScratchMount::Type::ExFat; }
    QByteArray Path(const QByteArray& name) const { return folder_ + name; }
    void Write(const QByteArray& name, const QByteArray& bytes) const {
        QFile f(QFile::decodeName(Path(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << name.toStdString();
        f.write(bytes);
    }
    QByteArray Read(const QByteArray& name) const {
        QFile f(QFile::decodeName(Path(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QByteArrayList Names() const {
        QByteArrayList names;
        EXPECT_EQ(system->ListFolder(folder_, names), 0);
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchMount mount_;
    QByteArray folder_;
};

TEST_P(SafeRenameOnFuse, ChangesOnlyTheLetterCase) {
    Write("SONG.MP3", "song");
    EXPECT_EQ(SafeRename(Path("SONG.MP3"), Path("SONG.mp3"), *system), RenameResult{});
    EXPECT_EQ(Names(), QByteArrayList{"SONG.mp3"});
    EXPECT_EQ(Read("SONG.mp3"), "song");
}

TEST_P(SafeRenameOnFuse, RenamesWithoutReplacingOrLeavingAnythingBehind) {
    Write("a.mp3", "first");
    Write("b.mp3", "second");
    EXPECT_EQ(SafeRename(Path("a.mp3"), Path("b.mp3"), *system).error, EEXIST);
    EXPECT_EQ(SafeRename(Path("a.mp3"), Path("c.mp3"), *system), RenameResult{});
    EXPECT_EQ(Names(), (QByteArrayList{"b.mp3", "c.mp3"}));
    EXPECT_EQ(Read("b.mp3"), "second");
    EXPECT_EQ(Read("c.mp3"), "first");
    EXPECT_EQ(SafeRename(Path("gone.mp3"), Path("x.mp3"), *system).error, ENOENT);
    EXPECT_EQ(Names(), (QByteArrayList{"b.mp3", "c.mp3"}));
}

TEST_P(SafeRenameOnFuse, LetterCaseOfAnotherFile) {
    Write("a.mp3", "first");
    Write("B.mp3", "second");
    const RenameResult result = SafeRename(Path("a.mp3"), Path("b.mp3"), *system);
    if (CaseInsensitive()) {
        EXPECT_EQ(result.error, EEXIST);
        EXPECT_EQ(Names(), (QByteArrayList{"B.mp3", "a.mp3"}));
    } else {
        EXPECT_EQ(result, RenameResult{});
        EXPECT_EQ(Names(), (QByteArrayList{"B.mp3", "b.mp3"}));
    }
    EXPECT_EQ(Read("B.mp3"), "second");
}

// Another program acts the moment the rename's fallback is half done: on exFAT it tries to create
// the new name just before the rename lands there, on NTFS it saves a new version over the old
// name just after the link. Both keep what they wrote.
TEST_P(SafeRenameOnFuse, AnotherProgramActingMidwayKeepsItsFile) {
    Write("a.mp3", "ours");
    test::HookedFileSystem fs;
    bool linked = false;
    bool created = false;
    bool savedOver = false;
    fs.before = [&](const std::string& call, const QByteArray&) {
        if (call == "rename" && !created) {
            const int fd = ::open(Path("b.mp3").constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            created = fd >= 0;
            if (created) {
                EXPECT_EQ(::write(fd, "theirs", 6), 6);
                ::close(fd);
            }
        }
        // Right after a link that worked, both names are there.
        if (linked && QFile::exists(QFile::decodeName(Path("b.mp3")))) {
            savedOver = true;
            Write("a.new", "their new version");
            EXPECT_EQ(::rename(Path("a.new").constData(), Path("a.mp3").constData()), 0);
        }
        linked = call == "link";
        return 0;
    };
    const RenameResult result = SafeRename(Path("a.mp3"), Path("b.mp3"), fs);
    // exFAT went through the placeholder, so the other program found the name taken; NTFS linked.
    if (CaseInsensitive()) {
        EXPECT_FALSE(created);
        EXPECT_FALSE(savedOver);
    } else {
        EXPECT_TRUE(savedOver);
    }
    if (created) {
        EXPECT_EQ(result.error, EEXIST);
        EXPECT_EQ(Read("b.mp3"), "theirs");
    } else {
        EXPECT_EQ(result, RenameResult{});
        EXPECT_EQ(Read("b.mp3"), "ours");
    }
    QByteArrayList expected{"b.mp3"};
    if (savedOver || created) expected.prepend("a.mp3");
    EXPECT_EQ(Names(), expected);
    if (savedOver) {
        EXPECT_EQ(Read("a.mp3"), "their new version");
    }
}

// With hard links, the old name steps aside before it is unlinked. A program that saves a new
// version over the old name just before that unlink, the moment no look at the name can cover,
// keeps its version under the old name.
TEST_P(SafeRenameOnFuse, VersionSavedOverTheOldNameBeforeTheUnlinkKeepsIt) {
    if (CaseInsensitive()) GTEST_SKIP() << "exFAT has no hard links";
    Write("a.mp3", "ours");
    test::HookedFileSystem fs;
    bool savedOver = false;
    fs.before = [&](const std::string& call, const QByteArray&) {
        if (call == "unlink" && !savedOver) {
            savedOver = true;
            Write("a.new", "their new version");
            EXPECT_EQ(::rename(Path("a.new").constData(), Path("a.mp3").constData()), 0);
        }
        return 0;
    };
    EXPECT_EQ(SafeRename(Path("a.mp3"), Path("b.mp3"), fs), RenameResult{});
    ASSERT_TRUE(savedOver);
    EXPECT_EQ(Names(), (QByteArrayList{"a.mp3", "b.mp3"}));
    EXPECT_EQ(Read("a.mp3"), "their new version");
    EXPECT_EQ(Read("b.mp3"), "ours");
}

INSTANTIATE_TEST_SUITE_P(FileSystems, SafeRenameOnFuse,
                         testing::Values(ScratchMount::Type::ExFat, ScratchMount::Type::Ntfs),
                         [](const auto& info) {
                             return std::string(info.param == ScratchMount::Type::ExFat ? "exFAT" : "NTFS");
                         });

// The placeholder fallback on real files: every rename here is made as on a file system without
// no-replace rename and without links, as exFAT is, whatever the mount offers.
class SafeRenameThroughPlaceholder : public SafeRenameOnFuse {
  protected:
    // Answers the call as such a file system would; 0 lets the mount answer.
    static int WithoutNoReplaceOrLinks(const std::string& call) {
        if (call == "noreplace") return EINVAL;
        if (call == "link") return EPERM;
        return 0;
    }
};

// Most programs save by opening the name with O_CREAT|O_TRUNC. Opened just after the rename took
// the new name with its empty placeholder, that open lands in the placeholder: the same inode, the
// other program's content. The rename must leave that file alone, at every step that could still
// replace or remove it; a case change, which steps through a temporary name on a case-insensitive
// file system, as well. There the other program may also spell the name as the file was spelled
// before, as a tag editor that still shows it under that name would; FUSE keeps what it knows of
// each spelling apart, so only the file system itself can tell that the placeholder was written.
TEST_P(SafeRenameThroughPlaceholder, ProgramSavingIntoThePlaceholderKeepsItsFile) {
    struct Moment {
        const char* what;
        const char* call;  // the call on the new name before which the other program saves
        int answer;        // what that call answers then, 0 for the mount's own answer
    };
    const Moment moments[] = {
        {"before the placeholder is checked", "identify", 0},
        {"before the rename, which then fails", "rename", EACCES},
    };
    struct NamePair {
        const char* from;
        const char* to;
        const char* saved;  // the name as the other program spells it
    };
    std::vector<NamePair> renames{{"a.mp3", "b.mp3", "b.mp3"}, {"SONG.MP3", "SONG.mp3", "SONG.mp3"}};
    if (CaseInsensitive()) renames.push_back({"SONG.MP3", "SONG.mp3", "SONG.MP3"});
    for (const Moment& moment : moments) {
        for (const NamePair& names : renames) {
            const std::string where = std::string(moment.what) + ", " + names.from + " -> " + names.to +
                                      ", saved as " + names.saved;
            for (const QByteArray& name : Names()) ASSERT_EQ(::unlink(Path(name).constData()), 0);
            Write(names.from, "ours");
            test::HookedFileSystem fs;
            QByteArray created;
            bool saved = false;
            fs.before = [&](const std::string& call, const QByteArray& path) {
                if (call == "create") created = path;
                // Only an empty file is the placeholder: a create that was refused leaves the name
                // to whatever held it (in a case-insensitive folder, our own file).
                if (saved || call != moment.call || path != Path(names.to) || created != path ||
                    Read(names.to) != "")
                    return WithoutNoReplaceOrLinks(call);
                saved = true;
                const int fd = ::open(Path(names.saved).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                EXPECT_GE(fd, 0) << where;
                EXPECT_EQ(::write(fd, "theirs", 6), 6) << where;
                ::close(fd);
                return moment.answer;
            };
            const RenameResult result = SafeRename(Path(names.from), Path(names.to), fs);
            ASSERT_TRUE(saved) << where;
            EXPECT_NE(result.error, 0) << where;
            if (moment.answer != 0) {
                EXPECT_EQ(result.error, moment.answer) << where;
            } else {
                EXPECT_EQ(result.error, EEXIST) << where;
            }
            EXPECT_EQ(Read(names.to), "theirs") << where;
            const QByteArray ours = result.strandedAt.isEmpty() ? Path(names.from) : result.strandedAt;
            EXPECT_EQ(Read(ours.mid(folder_.size())), "ours") << where;
            QByteArrayList expected{ours.mid(folder_.size()), names.to};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(Names(), expected) << where;
        }
    }
}

// A program that opens the new name with O_CREAT|O_TRUNC after the placeholder was checked and
// before the rename lands on it writes into the placeholder, which the rename then replaces: its
// bytes are read back through the placeholder still held open and kept beside the new name.
TEST_P(SafeRenameThroughPlaceholder, SaveJustBeforeTheRenameIsKeptBeside) {
    Write("a.mp3", "ours");
    test::HookedFileSystem fs;
    bool saved = false;
    fs.before = [&](const std::string& call, const QByteArray& path) {
        if (call == "rename" && path == Path("b.mp3") && !saved) {
            saved = true;
            const int fd = ::open(Path("b.mp3").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            EXPECT_GE(fd, 0);
            EXPECT_EQ(::write(fd, "theirs", 6), 6);
            ::close(fd);
        }
        return WithoutNoReplaceOrLinks(call);
    };
    const RenameResult result = SafeRename(Path("a.mp3"), Path("b.mp3"), fs);
    ASSERT_TRUE(saved);
    EXPECT_EQ(result.error, EEXIST);
    EXPECT_EQ(result.strandedAt, Path("b.mp3"));
    const QByteArray kept = result.keptAt.mid(folder_.size());
    EXPECT_TRUE(kept.startsWith("b.saffrel-kept-") && kept.endsWith(".mp3")) << kept.toStdString();
    EXPECT_EQ(Read("b.mp3"), "ours");
    EXPECT_EQ(Read(kept), "theirs");
    QByteArrayList expected{"b.mp3", kept};
    std::sort(expected.begin(), expected.end());
    // Nothing else: no hidden name of a file the file system still had open either.
    EXPECT_EQ(Names(), expected);
}

// A program that opened the name just before the rename but writes only a moment later writes into
// the placeholder after the rename has taken the name from it: the rename waits for it to close the
// file before it looks, and keeps what it wrote.
TEST_P(SafeRenameThroughPlaceholder, SaveStillGoingOnAtTheRenameIsKeptBeside) {
    Write("a.mp3", "ours");
    test::HookedFileSystem fs;
    std::thread writer;
    fs.before = [&](const std::string& call, const QByteArray& path) {
        if (call == "rename" && path == Path("b.mp3") && !writer.joinable()) {
            const int fd = ::open(Path("b.mp3").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            EXPECT_GE(fd, 0);
            writer = std::thread([fd] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                EXPECT_EQ(::write(fd, "theirs", 6), 6);
                ::close(fd);
            });
        }
        return WithoutNoReplaceOrLinks(call);
    };
    const RenameResult result = SafeRename(Path("a.mp3"), Path("b.mp3"), fs);
    ASSERT_TRUE(writer.joinable());
    writer.join();
    EXPECT_EQ(result.error, EEXIST);
    EXPECT_EQ(Read("b.mp3"), "ours");
    EXPECT_EQ(Read(result.keptAt.mid(folder_.size())), "theirs") << result.keptAt.toStdString();
}

// Without another program the placeholder is found as it was made, on every file system here.
TEST_P(SafeRenameThroughPlaceholder, RenamesWhenNobodyInterferes) {
    Write("SONG.MP3", "ours");
    test::HookedFileSystem fs;
    fs.before = [](const std::string& call, const QByteArray&) { return WithoutNoReplaceOrLinks(call); };
    EXPECT_EQ(SafeRename(Path("SONG.MP3"), Path("Title.mp3"), fs), RenameResult{});
    EXPECT_EQ(SafeRename(Path("Title.mp3"), Path("Title.MP3"), fs), RenameResult{});
    EXPECT_EQ(Names(), QByteArrayList{"Title.MP3"});
    EXPECT_EQ(Read("Title.MP3"), "ours");
}

INSTANTIATE_TEST_SUITE_P(FileSystems, SafeRenameThroughPlaceholder,
                         testing::Values(ScratchMount::Type::Tmpfs, ScratchMount::Type::ExFat,
                                         ScratchMount::Type::Ntfs),
                         [](const auto& info) {
                             switch (info.param) {
                                 case ScratchMount::Type::Tmpfs:
                                     return std::string("tmpfs");
                                 case ScratchMount::Type::ExFat:
                                     return std::string("exFAT");
                                 case ScratchMount::Type::Ntfs:
                                     break;
                             }
                             return std::string("NTFS");
                         });

}  // namespace
}  // namespace saffrel
