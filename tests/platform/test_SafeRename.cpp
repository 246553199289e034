#include "platform/SafeRename.h"
#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace saffrel {
namespace {

// A folder of names held in memory that answers like the file systems the program meets: with or
// without renaming that refuses to replace, with or without hard links, with or without letter case.
class ModelFileSystem : public FileSystemOps {
public:
    struct Kind {
        const char* name;
        int noReplaceAnswer;  // 0: supported; otherwise what the call answers
        int linkAnswer;       // 0: supported; otherwise what the call answers
        bool caseInsensitive;
    };

    explicit ModelFileSystem(Kind kind) : kind_(kind) {}

    void Add(const std::string& name, std::uint64_t inode) { entries_.push_back({name, inode}); }
    // The entries as name → inode, in exact spelling.
    std::map<std::string, std::uint64_t> Entries() const {
        std::map<std::string, std::uint64_t> m;
        for (const auto& e : entries_) m[e.name] = e.inode;
        return m;
    }

    int RenameNoReplace(const QByteArray& from, const QByteArray& to) override {
        if (const int forced = Log("noreplace", to)) return forced;
        if (kind_.noReplaceAnswer != 0) return kind_.noReplaceAnswer;
        Entry* src = Find(from);
        if (!src) return ENOENT;
        if (Find(to)) return EEXIST;
        src->name = to.toStdString();
        return 0;
    }
    int Rename(const QByteArray& from, const QByteArray& to) override {
        if (const int forced = Log("rename", to)) return forced;
        Entry* src = Find(from);
        if (!src) return ENOENT;
        Entry* dst = Find(to);
        if (dst && dst != src) {
            const std::string kept = src->name;
            std::erase_if(entries_, [&](const Entry& e) { return &e == dst; });
            src = Find(QByteArray::fromStdString(kept));
        }
        src->name = to.toStdString();
        return 0;
    }
    int Link(const QByteArray& from, const QByteArray& to) override {
        if (const int forced = Log("link", to)) return forced;
        if (kind_.linkAnswer != 0) return kind_.linkAnswer;
        Entry* src = Find(from);
        if (!src) return ENOENT;
        if (Find(to)) return EEXIST;
        entries_.push_back({to.toStdString(), src->inode});
        return 0;
    }
    int Unlink(const QByteArray& path) override {
        if (const int forced = Log("unlink", path)) return forced;
        Entry* e = Find(path);
        if (!e) return ENOENT;
        std::erase_if(entries_, [&](const Entry& x) { return &x == e; });
        return 0;
    }
    int Identify(const QByteArray& path, FileIdentity& identity) override {
        Entry* e = Find(path);
        if (!e) return ENOENT;
        identity = {1, e->inode};
        return 0;
    }
    long NameMax(const QByteArray&) override { return 255; }

    std::vector<std::string> calls;
    // Runs before every call with its name and its target, so a test can act as another program;
    // a non-zero return is the call's answer.
    std::function<int(const std::string& call, const std::string& to)> onCall;

private:
    struct Entry {
        std::string name;
        std::uint64_t inode;
    };
    Entry* Find(const QByteArray& name) {
        for (auto& e : entries_) {
            const QByteArray n = QByteArray::fromStdString(e.name);
            if (kind_.caseInsensitive ? n.compare(name, Qt::CaseInsensitive) == 0 : n == name) return &e;
        }
        return nullptr;
    }
    int Log(const char* what, const QByteArray& to) {
        calls.emplace_back(what);
        return onCall ? onCall(what, to.toStdString()) : 0;
    }

    Kind kind_;
    std::vector<Entry> entries_;
};

const ModelFileSystem::Kind kKinds[] = {
    {"local, no-replace rename", 0, 0, false},
    {"vfat (EINVAL, no links)", EINVAL, EPERM, true},
    {"exFAT (EINVAL, links unsupported)", EINVAL, EOPNOTSUPP, true},
    {"old kernel (ENOSYS, links)", ENOSYS, 0, false},
    {"network share (EOPNOTSUPP, links)", EOPNOTSUPP, 0, true},
    {"network share (EOPNOTSUPP, ENOTSUP)", EOPNOTSUPP, ENOTSUP, false},
    {"case-insensitive folder with no-replace rename", 0, 0, true},
};

class SafeRenameOnEveryKind : public testing::TestWithParam<ModelFileSystem::Kind> {};

TEST_P(SafeRenameOnEveryKind, RenamesToAFreeName) {
    ModelFileSystem fs(GetParam());
    fs.Add("/m/a.MP3", 7);
    EXPECT_EQ(SafeRename("/m/a.MP3", "/m/Title.mp3", fs), 0);
    EXPECT_EQ(fs.Entries(), (std::map<std::string, std::uint64_t>{{"/m/Title.mp3", 7}}));
}

TEST_P(SafeRenameOnEveryKind, NeverReplacesAnotherFile) {
    ModelFileSystem fs(GetParam());
    fs.Add("/m/a.mp3", 1);
    fs.Add("/m/b.mp3", 2);
    EXPECT_EQ(SafeRename("/m/a.mp3", "/m/b.mp3", fs), EEXIST);
    EXPECT_EQ(fs.Entries(), (std::map<std::string, std::uint64_t>{{"/m/a.mp3", 1}, {"/m/b.mp3", 2}}));
    EXPECT_EQ(std::count(fs.calls.begin(), fs.calls.end(), "rename"), 0);
}

TEST_P(SafeRenameOnEveryKind, ChangesOnlyTheLetterCase) {
    ModelFileSystem fs(GetParam());
    fs.Add("/m/SONG.MP3", 5);
    fs.Add("/m/other.mp3", 6);
    EXPECT_EQ(SafeRename("/m/SONG.MP3", "/m/SONG.mp3", fs), 0);
    // Exact spelling, same file, no temporary name left behind.
    EXPECT_EQ(fs.Entries(), (std::map<std::string, std::uint64_t>{{"/m/SONG.mp3", 5}, {"/m/other.mp3", 6}}));
}

TEST_P(SafeRenameOnEveryKind, LetterCaseOfAnotherFileIsStillTaken) {
    ModelFileSystem fs(GetParam());
    fs.Add("/m/a.mp3", 1);
    fs.Add("/m/B.mp3", 2);
    const int rc = SafeRename("/m/a.mp3", "/m/b.mp3", fs);
    if (GetParam().caseInsensitive) {
        EXPECT_EQ(rc, EEXIST);
        EXPECT_EQ(fs.Entries(), (std::map<std::string, std::uint64_t>{{"/m/B.mp3", 2}, {"/m/a.mp3", 1}}));
    } else {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(fs.Entries(), (std::map<std::string, std::uint64_t>{{"/m/B.mp3", 2}, {"/m/b.mp3", 1}}));
    }
}

TEST_P(SafeRenameOnEveryKind, MissingSourceIsNotFound) {
    ModelFileSystem fs(GetParam());
    EXPECT_EQ(SafeRename("/m/gone.mp3", "/m/x.mp3", fs), ENOENT);
    EXPECT_TRUE(fs.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SafeRenameOnEveryKind, testing::ValuesIn(kKinds),
                         [](const auto& info) { return "kind" + std::to_string(info.index); });

TEST(SafeRename, TakesTheFallbacksInOrder) {
    struct Case {
        ModelFileSystem::Kind kind;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {{"", 0, 0, false}, {"noreplace"}},
        {{"", EINVAL, 0, false}, {"noreplace", "link", "unlink"}},
        {{"", EINVAL, EPERM, false}, {"noreplace", "link", "rename"}},
        {{"", ENOSYS, ENOTSUP, false}, {"noreplace", "link", "rename"}},
    };
    for (const Case& c : cases) {
        ModelFileSystem fs(c.kind);
        fs.Add("/m/a", 1);
        EXPECT_EQ(SafeRename("/m/a", "/m/b", fs), 0);
        EXPECT_EQ(fs.calls, c.calls);
        EXPECT_EQ(fs.Entries(), (std::map<std::string, std::uint64_t>{{"/m/b", 1}}));
    }
}

TEST(SafeRename, OtherRefusalsOfTheFirstCallAreTheAnswer) {
    for (int answer : {EACCES, EROFS, EXDEV, ENAMETOOLONG}) {
        ModelFileSystem fs({"", answer, 0, false});
        fs.Add("/m/a", 1);
        EXPECT_EQ(SafeRename("/m/a", "/m/b", fs), answer);
        EXPECT_EQ(fs.calls, std::vector<std::string>{"noreplace"});
    }
}

TEST(SafeRename, OtherRefusalsOfTheLinkAreTheAnswer) {
    for (int answer : {EACCES, EMLINK, ENOSPC, EROFS}) {
        ModelFileSystem fs({"", EINVAL, answer, false});
        fs.Add("/m/a", 1);
        EXPECT_EQ(SafeRename("/m/a", "/m/b", fs), answer);
        EXPECT_EQ(fs.calls, (std::vector<std::string>{"noreplace", "link"}));
        EXPECT_EQ(fs.Entries(), (std::map<std::string, std::uint64_t>{{"/m/a", 1}}));
    }
}

TEST(SafeRename, FailedUnlinkAfterLinkTakesTheNewNameBack) {
    ModelFileSystem fs({"", EINVAL, 0, false});
    fs.Add("/m/a", 1);
    fs.onCall = [](const std::string& call, const std::string& path) {
        return call == "unlink" && path == "/m/a" ? EBUSY : 0;
    };
    EXPECT_EQ(SafeRename("/m/a", "/m/b", fs), EBUSY);
    EXPECT_EQ(fs.Entries(), (std::map<std::string, std::uint64_t>{{"/m/a", 1}}));
}

TEST(SafeRename, HardLinksOfOneFileAreNotACaseChange) {
    for (const auto& kind : kKinds) {
        if (kind.caseInsensitive) continue;
        ModelFileSystem fs(kind);
        fs.Add("/m/a.mp3", 3);
        fs.Add("/m/b.mp3", 3);
        EXPECT_EQ(SafeRename("/m/a.mp3", "/m/b.mp3", fs), EEXIST) << kind.name;
        EXPECT_EQ(fs.Entries(), (std::map<std::string, std::uint64_t>{{"/m/a.mp3", 3}, {"/m/b.mp3", 3}})) << kind.name;
    }
}

TEST(SafeRename, NameTakenDuringACaseChangeReplacesNothing) {
    ModelFileSystem fs({"", 0, 0, true});
    fs.Add("/m/SONG.MP3", 5);
    fs.onCall = [&](const std::string& call, const std::string& to) {
        // Another program takes the name while the file has stepped aside; in a case-insensitive
        // folder that also takes the old name, so the file stays under its temporary name.
        if (call == "noreplace" && to == "/m/SONG.mp3" && fs.Entries().count("/m/SONG.MP3") == 0)
            fs.Add("/m/song.mp3", 9);
        return 0;
    };
    EXPECT_EQ(SafeRename("/m/SONG.MP3", "/m/SONG.mp3", fs), EEXIST);
    const auto entries = fs.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("/m/song.mp3"), 9u);
    EXPECT_EQ(entries.begin()->second, 5u);
}

TEST(SafeRename, FailedSecondStepOfACaseChangePutsTheFileBack) {
    ModelFileSystem fs({"", 0, 0, true});
    fs.Add("/m/SONG.MP3", 5);
    fs.onCall = [&](const std::string& call, const std::string& to) {
        // The move from the temporary name to the new one is refused.
        if (call == "noreplace" && to == "/m/SONG.mp3" && fs.Entries().count("/m/SONG.MP3") == 0) return EACCES;
        return 0;
    };
    EXPECT_EQ(SafeRename("/m/SONG.MP3", "/m/SONG.mp3", fs), EACCES);
    EXPECT_EQ(fs.Entries(), (std::map<std::string, std::uint64_t>{{"/m/SONG.MP3", 5}}));
}

TEST(SafeRename, TemporaryNameInUseIsPassedOver) {
    ModelFileSystem fs({"", 0, 0, true});
    fs.Add("/m/SONG.MP3", 5);
    fs.onCall = [&](const std::string& call, const std::string& to) {
        // The first temporary name the rename picks is already somebody's file.
        if (call == "noreplace" && to.find("/m/.saffrel") == 0 && fs.Entries().count("/m/.taken") == 0) {
            fs.Add(to, 8);
            fs.Add("/m/.taken", 0);
        }
        return 0;
    };
    EXPECT_EQ(SafeRename("/m/SONG.MP3", "/m/SONG.mp3", fs), 0);
    const auto entries = fs.Entries();
    EXPECT_EQ(entries.at("/m/SONG.mp3"), 5u);
    EXPECT_EQ(entries.size(), 3u);  // the stranger's temporary-looking file stays
}

TEST(SafeRename, SameNameIsDoneWhenTheFileExists) {
    ModelFileSystem fs({"", 0, 0, false});
    fs.Add("/m/a", 1);
    EXPECT_EQ(SafeRename("/m/a", "/m/a", fs), 0);
    EXPECT_TRUE(fs.calls.empty());
    EXPECT_EQ(SafeRename("/m/none", "/m/none", fs), ENOENT);
}

// The same rules on the real file system of this machine.
class SafeRenameOnDisk : public testing::Test {
protected:
    QByteArray Path(const char* name) const { return QFile::encodeName(dir.filePath(QString::fromUtf8(name))); }
    void Write(const char* name, const QByteArray& bytes) const {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read(const char* name) const {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList Names() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    QTemporaryDir dir;
};

TEST_F(SafeRenameOnDisk, RenamesAndRefusesToReplace) {
    Write("a.MP3", "first");
    Write("b.mp3", "second");
    EXPECT_EQ(SafeRename(Path("a.MP3"), Path("b.mp3")), EEXIST);
    EXPECT_EQ(Read("a.MP3"), "first");
    EXPECT_EQ(Read("b.mp3"), "second");

    EXPECT_EQ(SafeRename(Path("a.MP3"), Path("a.mp3")), 0);
    EXPECT_EQ(Read("a.mp3"), "first");
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
}

TEST_F(SafeRenameOnDisk, ReportsTheSystemsAnswers) {
    Write("a", "x");
    EXPECT_EQ(SafeRename(Path("gone"), Path("b")), ENOENT);
    EXPECT_EQ(SafeRename(Path("a"), Path("no-such-folder/b")), ENOENT);
    EXPECT_EQ(SafeRename(Path("a"), Path(std::string(256, 'n').c_str())), ENAMETOOLONG);
    EXPECT_EQ(SafeRename(Path("a"), Path("a")), 0);
    EXPECT_EQ(Read("a"), "x");
    EXPECT_EQ(PosixFileSystem().NameMax(QFile::encodeName(dir.path())), 255);
}

TEST(SystemErrorText, DescribesTheError) {
    EXPECT_FALSE(SystemErrorText(ENOENT).isEmpty());
    EXPECT_NE(SystemErrorText(ENOENT), SystemErrorText(EACCES));
    EXPECT_EQ(ErrnoText(ENOENT), QStringLiteral("2 ") + SystemErrorText(ENOENT));
}

}  // namespace
}  // namespace saffrel
