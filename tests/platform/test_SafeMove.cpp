// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeMove.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <string>

#include "platform/FileSystemOps.h"
#include "support/HookedFileSystem.h"
#include "support/ModelFileSystem.h"
#include "support/ScratchMount.h"

namespace saffrel {
namespace {

using test::ModelFileSystem;
using test::ScratchMount;
using Entries = std::map<std::string, std::uint64_t>;

// In the model, "/a/" and "/b/" are two file systems.
const ModelFileSystem::Kind kLocal{"local", 0, 0, false};

// The second move starts from where the first one put the file, so the order of the two matters.
// It is refused with EEXIST, and inodes 1 and 2 stay under their names.
TEST(SafeMove, WithinOneFileSystemItIsTheRename) {
    ModelFileSystem fs(kLocal);
    fs.Add("/a/x.mp3", 1);
    fs.Add("/a/sub/taken.mp3", 2);
    EXPECT_EQ(SafeMove("/a/x.mp3", "/a/sub/x.mp3", fs), RenameResult{});
    EXPECT_EQ(SafeMove("/a/sub/x.mp3", "/a/sub/taken.mp3", fs).error, EEXIST);
    EXPECT_EQ(fs.Entries(), (Entries{{"/a/sub/taken.mp3", 2}, {"/a/sub/x.mp3", 1}}));
    EXPECT_EQ(std::count(fs.calls.begin(), fs.calls.end(), "copy"), 0);
}

// Every way a rename can say "not here" leads to the copy: EXDEV at once, EXDEV from the link after
// no-replace renaming was refused, EINVAL, and EXDEV from the plain rename onto a placeholder.
TEST(SafeMove, AcrossFileSystemsCopiesThenRemovesTheSource) {
    struct Case {
        const char* what;
        int noReplaceAnswer;  // forced answers of the first rename's calls, 0 for the model's own
        int linkAnswer;
    };
    const Case cases[] = {
        {"EXDEV", 0, 0},
        {"no-replace refused, link EXDEV", EINVAL, 0},
        {"no-replace refused, link EINVAL", EINVAL, EINVAL},
        {"no links, plain rename onto the placeholder EXDEV", EINVAL, EPERM},
    };
    for (const Case& c : cases) {
        ModelFileSystem fs(kLocal);
        fs.Add("/a/x.mp3", 1);
        fs.Add("/b/other.mp3", 2);
        bool copied = false;
        bool sourceLeftTooEarly = false;
        fs.onCall = [&](const std::string& call, const std::string& path) {
            copied = copied || call == "copy";
            if (!copied && call == "noreplace") return c.noReplaceAnswer;
            if (!copied && call == "link") return c.linkAnswer;
            // The source goes only once the file carries its final name.
            if (call == "unlink" && path == "/a/x.mp3")
                sourceLeftTooEarly = fs.Entries().count("/b/x.mp3") == 0;
            return 0;
        };
        EXPECT_EQ(SafeMove("/a/x.mp3", "/b/x.mp3", fs), RenameResult{}) << c.what;
        const Entries entries = fs.Entries();
        ASSERT_EQ(entries.size(), 2u) << c.what;
        ASSERT_EQ(entries.count("/b/x.mp3"), 1u) << c.what;
        EXPECT_EQ(fs.copiedFrom[entries.at("/b/x.mp3")], 1u) << c.what;
        EXPECT_FALSE(sourceLeftTooEarly) << c.what;
        EXPECT_EQ(std::count(fs.calls.begin(), fs.calls.end(), "syncfolder"), 1) << c.what;
        EXPECT_EQ(fs.calls.back(), "unlink") << c.what;
    }
}

// A failure at any step after the copy was made leaves the source as it was and removes the copy.
TEST(SafeMove, FailureAtAnyStepLeavesOnlyTheSource) {
    struct Case {
        const char* what;
        const char* call;  // the call that fails, counted from the copy on
        int answer;
    };
    const Case cases[] = {
        {"copy fails mid-way (disk full)", "copy", ENOSPC},
        {"final name refused", "noreplace", EACCES},
        {"folder cannot be flushed", "syncfolder", EIO},
        {"source cannot be removed", "unlink", EACCES},
    };
    for (const Case& c : cases) {
        ModelFileSystem fs(kLocal);
        fs.Add("/a/x.mp3", 1);
        bool copied = false;
        if (std::string(c.call) == "copy") fs.copyFailsWith = c.answer;
        fs.onCall = [&](const std::string& call, const std::string& path) {
            copied = copied || call == "copy";
            // The source is removed wherever it has stepped aside to.
            if (copied && call == c.call && call != "copy" && (call != "unlink" || path.rfind("/a/", 0) == 0))
                return c.answer;
            return 0;
        };
        EXPECT_EQ(SafeMove("/a/x.mp3", "/b/x.mp3", fs), (RenameResult{c.answer, {}})) << c.what;
        EXPECT_EQ(fs.Entries(), (Entries{{"/a/x.mp3", 1}})) << c.what;
    }
}

TEST(SafeMove, TakenTargetIsRefusedWithoutCopying) {
    // The second target differs from the wanted name in letter case only. The model's folder
    // ignores case, so /b/X.MP3 takes the name /b/x.mp3 as well and must keep its own spelling.
    for (const char* target : {"/b/x.mp3", "/b/X.MP3"}) {
        ModelFileSystem fs({"exFAT", EINVAL, EPERM, true});
        fs.Add("/a/x.mp3", 1);
        fs.Add(target, 2);
        EXPECT_EQ(SafeMove("/a/x.mp3", "/b/x.mp3", fs).error, EEXIST) << target;
        EXPECT_EQ(fs.Entries(), (Entries{{"/a/x.mp3", 1}, {target, 2}})) << target;
        EXPECT_EQ(std::count(fs.calls.begin(), fs.calls.end(), "copy"), 0) << target;
    }
}

TEST(SafeMove, TargetCreatedByAnotherProgramDuringTheCopyIsKept) {
    ModelFileSystem fs(kLocal);
    fs.Add("/a/x.mp3", 1);
    std::uint64_t theirs = 0;
    fs.onCall = [&](const std::string& call, const std::string&) {
        // The target is still free when the first rename is tried and taken once the copy starts,
        // so the refusal can only come when the finished copy is to get its name. Two entries at
        // the end mean that the copy was removed again.
        if (call == "copy") theirs = fs.OtherCreates("/b/x.mp3");
        return 0;
    };
    EXPECT_EQ(SafeMove("/a/x.mp3", "/b/x.mp3", fs).error, EEXIST);
    EXPECT_EQ(fs.Entries(), (Entries{{"/a/x.mp3", 1}, {"/b/x.mp3", theirs}}));
}

TEST(SafeMove, SourceReplacedDuringTheMoveIsNotDeleted) {
    ModelFileSystem fs(kLocal);
    fs.Add("/a/x.mp3", 1);
    std::uint64_t theirs = 0;
    fs.onCall = [&](const std::string& call, const std::string&) {
        // The folder is flushed after the copy got its name and before the source is removed.
        // Saving over /a/x.mp3 at that moment puts a new inode there, which is not the file that
        // was copied. The move still succeeds, as the old content is at the target, but it must
        // leave the name alone.
        if (call == "syncfolder") theirs = fs.OtherSavesOver("/a/x.mp3");
        return 0;
    };
    EXPECT_EQ(SafeMove("/a/x.mp3", "/b/x.mp3", fs), RenameResult{});
    const Entries entries = fs.Entries();
    EXPECT_EQ(entries.at("/a/x.mp3"), theirs);
    EXPECT_EQ(fs.copiedFrom[entries.at("/b/x.mp3")], 1u);
    EXPECT_EQ(entries.size(), 2u);
}

TEST(SafeMove, TemporaryNameInUseIsPassedOver) {
    ModelFileSystem fs(kLocal);
    fs.Add("/a/x.mp3", 1);
    std::string strangers;
    fs.onCall = [&](const std::string& call, const std::string& path) {
        // Only the first copy is disturbed: its name is taken just before the call, so the move
        // has to go on with another one. The prefix check also shows that the copy is made in the
        // target's folder, where its final rename cannot meet EXDEV.
        if (call == "copy" && strangers.empty()) {
            EXPECT_EQ(path.rfind("/b/.saffrel-move-", 0), 0u) << path;
            strangers = path;
            fs.OtherCreates(path);
        }
        return 0;
    };
    EXPECT_EQ(SafeMove("/a/x.mp3", "/b/x.mp3", fs), RenameResult{});
    // The moved file and the stranger's file, and no third name from the attempt that failed.
    EXPECT_EQ(fs.Entries().size(), 2u);
    EXPECT_EQ(fs.Entries().count(strangers), 1u);
}

// The copy path on real files: a folder of this machine's own disk, with every rename between two
// folders answered EXDEV, as if they lay on two file systems.
class SafeMoveOnDisk : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Only a "noreplace" before the copy gets EXDEV. The later one, which gives the copy its
        // name, goes to the real file system. The flag stays set after a copy, so a second move in
        // the same test would be a plain rename.
        fs.before = [this](const std::string& call, const QByteArray&) {
            copied = copied || call == "copy";
            return call == "noreplace" && !copied ? EXDEV : 0;
        };
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("from")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("to")));
    }
    // A name ending in a slash, such as "from/", gives a folder to which a file name can be added
    // directly.
    QByteArray Path(const char* name) const { return QFile::encodeName(dir.path()) + '/' + name; }

    QTemporaryDir dir;
    test::HookedFileSystem fs;
    bool copied = false;
};

QByteArray RandomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// The steps have a fixed order: the mode is set with chmod because the umask trims the one given
// at creation, and the times come last because writing changes them. NewOnly makes a file left
// over from an earlier step a failure instead of overwriting it.
void WriteFile(const QByteArray& path, const QByteArray& bytes, mode_t mode, time_t mtime) {
    QFile f(QFile::decodeName(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << path.toStdString();
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(path.constData(), mode), 0);
    // The first entry is the access time, the second the modification time. They lie an hour apart
    // (999,996,400 and 1,000,000,000 for the mtime used here), so a copy that swaps them or sets
    // both alike is noticed.
    const struct timespec times[2] = {{mtime - 3600, 0}, {mtime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
}

// The marker keeps a missing file apart from an empty one, which reads as no bytes.
QByteArray ReadFile(const QByteArray& path) {
    QFile f(QFile::decodeName(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Hidden makes a forgotten ".saffrel-move-" copy show up, and System lists links that point
// nowhere, which Qt leaves out otherwise.
QStringList Names(const QByteArray& folder) {
    return QDir(QFile::decodeName(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Moves a file of a few MiB from one folder to the other and checks everything the move keeps.
void ExpectMovedWhole(const QByteArray& fromFolder, const QByteArray& toFolder, FileSystemOps& fs,
                      bool keepsMode) {
    const QByteArray content = RandomBytes(3 * 1024 * 1024 + 17);
    const time_t mtime = 1'000'000'000;  // 2001-09-09, whole seconds for every file system
    WriteFile(fromFolder + "song.mp3", content, 0640, mtime);
    EXPECT_EQ(SafeMove(fromFolder + "song.mp3", toFolder + "Song.mp3", fs), RenameResult{});
    EXPECT_EQ(Names(fromFolder), QStringList{});
    EXPECT_EQ(Names(toFolder), QStringList{QStringLiteral("Song.mp3")});
    struct stat st {};
    ASSERT_EQ(::stat(QByteArray(toFolder + "Song.mp3").constData(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, mtime);
    if (keepsMode) {
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(st.st_atim.tv_sec, mtime - 3600);
    }
    EXPECT_TRUE(ReadFile(toFolder + "Song.mp3") == content);
}

TEST_F(SafeMoveOnDisk, CopyKeepsContentModeAndTimes) {
    ExpectMovedWhole(Path("from/"), Path("to/"), fs, true);
}

TEST_F(SafeMoveOnDisk, ForcedAcrossIntoATakenNameReplacesNothing) {
    WriteFile(Path("from/a.mp3"), "ours", 0644, 1'000'000'000);
    WriteFile(Path("to/a.mp3"), "theirs", 0644, 1'000'000'000);
    // The hook answers EXDEV without looking at the target, so the taken name has to be noticed by
    // another step of the move.
    EXPECT_EQ(SafeMove(Path("from/a.mp3"), Path("to/a.mp3"), fs).error, EEXIST);
    EXPECT_EQ(ReadFile(Path("from/a.mp3")), "ours");
    EXPECT_EQ(ReadFile(Path("to/a.mp3")), "theirs");
    EXPECT_EQ(Names(Path("to/")), QStringList{QStringLiteral("a.mp3")});
}

TEST_F(SafeMoveOnDisk, SymbolicLinkIsNotCopied) {
    ASSERT_EQ(::symlink("elsewhere", Path("from/link.mp3").constData()), 0);
    // The link points nowhere. The move hands back the rename's EXDEV instead of following the
    // link or making a new one.
    EXPECT_EQ(SafeMove(Path("from/link.mp3"), Path("to/link.mp3"), fs).error, EXDEV);
    EXPECT_EQ(Names(Path("from/")), QStringList{QStringLiteral("link.mp3")});
    EXPECT_EQ(Names(Path("to/")), QStringList{});
}

TEST_F(SafeMoveOnDisk, MissingSourceOrFolder) {
    // The hook turns the first rename into EXDEV even for a missing file, so both ENOENT answers
    // have to come from some other step.
    EXPECT_EQ(SafeMove(Path("from/none.mp3"), Path("to/none.mp3"), fs).error, ENOENT);
    WriteFile(Path("from/a.mp3"), "ours", 0644, 1'000'000'000);
    EXPECT_EQ(SafeMove(Path("from/a.mp3"), Path("to/gone/a.mp3"), fs).error, ENOENT);
    EXPECT_EQ(ReadFile(Path("from/a.mp3")), "ours");
}

// Two real file systems, mounted for the test where this machine allows it.
class SafeMoveAcrossMounts : public testing::Test {
  protected:
    // The system's calls, as the program makes them.
    const std::unique_ptr<FileSystemOps> system = NewPosixFileSystem();

  protected:
    // Skips the test when the file system cannot be mounted here.
    bool Mounted(ScratchMount& mount, ScratchMount::Type type, qint64 bytes) {
        const QString why = mount.Mount(type, bytes);
        if (why.isEmpty()) return true;
        [&] {
            GTEST_SKIP() << ScratchMount::Name(type) << " cannot be mounted here: " << why.toStdString();
        }();
        return false;
    }
    ScratchMount source, target;
};

TEST_F(SafeMoveAcrossMounts, MovesBetweenTwoTmpfs) {
    if (!Mounted(source, ScratchMount::Type::Tmpfs, 16 << 20) ||
        !Mounted(target, ScratchMount::Type::Tmpfs, 16 << 20))
        return;
    ExpectMovedWhole(source.Folder(), target.Folder(), *system, true);
}

TEST_F(SafeMoveAcrossMounts, FullDestinationLeavesTheSourceUntouched) {
    if (!Mounted(source, ScratchMount::Type::Tmpfs, 16 << 20) ||
        !Mounted(target, ScratchMount::Type::Tmpfs, 1 << 20))
        return;
    const QByteArray content = RandomBytes(3 << 20);
    WriteFile(source.Folder() + "big.mp3", content, 0644, 1'000'000'000);
    EXPECT_EQ(SafeMove(source.Folder() + "big.mp3", target.Folder() + "big.mp3", *system).error, ENOSPC);
    EXPECT_TRUE(ReadFile(source.Folder() + "big.mp3") == content);
    EXPECT_EQ(Names(target.Folder()), QStringList{});
}

TEST_F(SafeMoveAcrossMounts, IntoExFatKeepsWhatItCanAndRefusesACaseVariant) {
    if (!Mounted(source, ScratchMount::Type::Tmpfs, 16 << 20) ||
        !Mounted(target, ScratchMount::Type::ExFat, 32 << 20))
        return;
    ExpectMovedWhole(source.Folder(), target.Folder(), *system, false);

    WriteFile(source.Folder() + "SONG.mp3", "ours", 0644, 1'000'000'000);
    EXPECT_EQ(SafeMove(source.Folder() + "SONG.mp3", target.Folder() + "song.MP3", *system).error, EEXIST);
    EXPECT_EQ(ReadFile(source.Folder() + "SONG.mp3"), "ours");
    EXPECT_EQ(Names(target.Folder()), QStringList{QStringLiteral("Song.mp3")});
}

// Another program writes into the source in place (a tag editor saving, a download still going on)
// after the copy has read it: before any later call of the move, up to the removal of the source. The copy
// lacks those bytes, so the source stays whole where it is, no copy is left, and the move answers EBUSY,
// which callers tell as a file they may not touch just now.
struct MountPair {
    const char* name;
    ScratchMount::Type source;
    ScratchMount::Type target;
    // googletest finds this through the type and prints the pair's name instead of its bytes.
    friend void PrintTo(const MountPair& pair, std::ostream* os) { *os << pair.name; }
};

class SafeMoveWhileTheSourceIsWritten : public testing::TestWithParam<MountPair> {
  protected:
    // The system's calls, as the program makes them.
    const std::unique_ptr<FileSystemOps> system = NewPosixFileSystem();

  protected:
    void SetUp() override {
        for (auto [mount, type] :
             {std::pair{&sourceMount, GetParam().source}, std::pair{&targetMount, GetParam().target}}) {
            const QString why = mount->Mount(type, 32 << 20);
            if (!why.isEmpty())
                GTEST_SKIP() << ScratchMount::Name(type) << " cannot be mounted here: " << why.toStdString();
        }
        from = sourceMount.Folder() + "d/";
        to = targetMount.Folder() + "d/";
        ASSERT_EQ(::mkdir(from.constData(), 0755), 0);
        ASSERT_EQ(::mkdir(to.constData(), 0755), 0);
    }
    void Clear() const {
        for (const QByteArray& folder : {from, to})
            for (const QString& name : Names(folder))
                ASSERT_EQ(::unlink(QByteArray(folder + QFile::encodeName(name)).constData()), 0);
    }

    ScratchMount sourceMount, targetMount;
    QByteArray from, to;
};

TEST_P(SafeMoveWhileTheSourceIsWritten, SourceWrittenAfterTheCopyStaysWholeAndTheCopyGoes) {
    const QByteArray source = from + "a.mp3";
    const QByteArray target = to + "a.mp3";
    const QByteArray content = RandomBytes(qsizetype{200} * 1024);
    const QByteArray written = content + "+theirs";
    WriteFile(source, content, 0644, 1'000'000'000);
    ASSERT_EQ(SafeMove(source, target, *system), RenameResult{}) << "without another program";
    EXPECT_TRUE(ReadFile(target) == content);

    bool ranOut = false;
    int momentsWritten = 0;
    for (int moment = 0; !ranOut; ++moment) {
        Clear();
        WriteFile(source, content, 0644, 1'000'000'000);
        test::HookedFileSystem fs;
        bool copied = false;
        int calls = 0;
        bool wrote = false;
        fs.before = [&](const std::string& call, const QByteArray& path) {
            if (!copied) {
                copied = call == "copy";
                return 0;
            }
            if (calls++ != moment || (call == "unlink" && path == source)) return 0;
            // Once the source has stepped aside its name is gone: the writer's open fails, and it
            // knows it wrote nothing.
            const int fd = ::open(source.constData(), O_WRONLY | O_APPEND);
            if (fd < 0) return 0;
            EXPECT_EQ(::write(fd, "+theirs", 7), 7);
            ::close(fd);
            wrote = true;
            return 0;
        };
        const RenameResult result = SafeMove(source, target, fs);
        ranOut = calls <= moment;
        if (!wrote) continue;
        ++momentsWritten;
        const std::string where = "written before call " + std::to_string(moment) + " after the copy";
        EXPECT_EQ(result, (RenameResult{EBUSY, {}})) << where;
        EXPECT_TRUE(ReadFile(source) == written) << where;
        EXPECT_EQ(Names(from), QStringList{QStringLiteral("a.mp3")}) << where;
        EXPECT_EQ(Names(to), QStringList{}) << where;
    }
    // At least while the copy is given its name, while the folder is flushed, and as the source is
    // looked at before its removal.
    EXPECT_GE(momentsWritten, 3);
}

// A writer that opened the source by its name just as the move was about to remove it, and writes
// only after the move has returned, finds its bytes in the one file there is.
TEST_P(SafeMoveWhileTheSourceIsWritten, WriterHoldingTheSourceOpenKeepsWhatItWrites) {
    const QByteArray source = from + "a.mp3";
    const QByteArray target = to + "a.mp3";
    const QByteArray content = RandomBytes(qsizetype{64} * 1024);
    WriteFile(source, content, 0644, 1'000'000'000);
    test::HookedFileSystem fs;
    bool copied = false;
    int fd = -1;
    fs.before = [&](const std::string& call, const QByteArray& path) {
        copied = copied || call == "copy";
        if (copied && fd < 0 && (call == "rename" || call == "unlink") && path.startsWith(from))
            fd = ::open(source.constData(), O_WRONLY | O_APPEND);
        return 0;
    };
    const RenameResult result = SafeMove(source, target, fs);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "+theirs", 7), 7);
    ::close(fd);
    EXPECT_EQ(result, (RenameResult{EBUSY, {}}));
    EXPECT_TRUE(ReadFile(source) == content + "+theirs");
    EXPECT_EQ(Names(to), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Mounts, SafeMoveWhileTheSourceIsWritten,
    testing::Values(MountPair{"tmpfs_to_tmpfs", ScratchMount::Type::Tmpfs, ScratchMount::Type::Tmpfs},
                    MountPair{"tmpfs_to_exFAT", ScratchMount::Type::Tmpfs, ScratchMount::Type::ExFat},
                    MountPair{"tmpfs_to_NTFS", ScratchMount::Type::Tmpfs, ScratchMount::Type::Ntfs},
                    MountPair{"exFAT_to_tmpfs", ScratchMount::Type::ExFat, ScratchMount::Type::Tmpfs},
                    MountPair{"NTFS_to_tmpfs", ScratchMount::Type::Ntfs, ScratchMount::Type::Tmpfs}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace saffrel
