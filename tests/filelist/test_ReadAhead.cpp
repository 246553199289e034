// SPDX-License-Identifier: GPL-3.0-or-later
#include <dirent.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "core/MessageBoxReporter.h"
#include "filelist/FileLoader.h"
#include "filelist/FolderLoader.h"
#include "filelist/ItemReadAhead.h"
#include "filelist/ListViewRules.h"
#include "filelist/ReadAhead.h"
#include "platform/FileSystemOps.h"
#include "support/AudioFileBuilder.h"
#include "support/FakeMainView.h"
#include "support/Id3Builder.h"
#include "support/MidiBuilder.h"
#include "support/RiffBuilder.h"
#include "support/ScriptedInteraction.h"

using namespace saffrel;
using saffrel::test::FakeMainView;
using saffrel::test::ScriptedInteraction;
namespace t = saffrel::test;

namespace {

// Sets SAFFREL_READ_THREADS for one scope.
class ReadThreads {
  public:
    // Whether the variable existed is noted before it is overwritten. qgetenv alone could not tell
    // an unset variable from an empty one, and the destructor has to restore the right one of the
    // two.
    explicit ReadThreads(int count) : had_(qEnvironmentVariableIsSet("SAFFREL_READ_THREADS")) {
        old_ = qgetenv("SAFFREL_READ_THREADS");
        qputenv("SAFFREL_READ_THREADS", QByteArray::number(count));
    }
    ~ReadThreads() {
        if (had_) {
            qputenv("SAFFREL_READ_THREADS", old_);
        } else {
            qunsetenv("SAFFREL_READ_THREADS");
        }
    }

  private:
    bool had_;
    QByteArray old_;
};

// Lists the numbers of the descriptors this process has open. Reading the folder needs a
// descriptor of its own, which appears in the listing and is left out, so two calls with nothing
// opened or closed in between give equal sets. If the folder cannot be opened, the set is empty.
std::set<std::string> OpenDescriptors() {
    std::set<std::string> out;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return out;
    const std::string own = std::to_string(::dirfd(dir));
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != own) out.insert(name);
    }
    ::closedir(dir);
    return out;
}

TEST(ReadThreadCount, TheVariableNamesItElseTheCoresAtMostEight) {
    {
        ReadThreads one(1);
        EXPECT_EQ(ReadThreadCount(), 1u);
    }
    {
        ReadThreads eight(8);
        EXPECT_EQ(ReadThreadCount(), 8u);
    }
    // Zero, negative, non-numeric and empty values are ignored in favour of the number of cores.
    // That number depends on the machine, so only the range from 1 to 8 can be checked.
    for (const char* invalid : {"0", "-3", "many", ""}) {
        qputenv("SAFFREL_READ_THREADS", invalid);
        const std::size_t count = ReadThreadCount();
        EXPECT_GE(count, 1u) << invalid;
        EXPECT_LE(count, 8u) << invalid;
    }
    // The loop sets the variable directly and not through ReadThreads, so it has to be cleared by
    // hand.
    qunsetenv("SAFFREL_READ_THREADS");
}

TEST(ReadAhead, ResultsComeInIndexOrderWhateverTheThreads) {
    for (std::size_t threads : {1u, 2u, 8u}) {
        // Covers no work at all, fewer items than threads, and far more items than the window of
        // 16, where the readers have to wait for the caller.
        for (std::size_t count : {0u, 1u, 3u, 2000u}) {
            const std::thread::id caller = std::this_thread::get_id();
            std::atomic<std::size_t> offCaller{0};
            ReadAhead<std::size_t> ahead(
                count, threads,
                [&](std::size_t i) {
                    if (std::this_thread::get_id() != caller) ++offCaller;
                    // Gives each index its own value, so a result handed out under the wrong index
                    // is noticed: Take(5) has to return 16.
                    return i * 3 + 1;
                },
                16);
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_EQ(ahead.Take(i), i * 3 + 1) << threads << " " << count;
            }
            // Ends the reading before the counter is judged, so no reader can still be adding to
            // it.
            ahead.Stop();
            // One thread is the plain loop: nothing runs elsewhere.
            if (threads == 1) {
                EXPECT_EQ(offCaller.load(), 0u);
            }
        }
    }
}

TEST(ReadAhead, TheReadersStayWithinTheWindowAndStopWithinOneReadEach) {
    constexpr std::size_t kWindow = 16;
    constexpr std::size_t kThreads = 8;
    // taken is written by the caller after each Take, while started and furthest are written by
    // the readers. They are atomic because the threads use them at the same time.
    std::atomic<std::size_t> taken{0}, started{0}, furthest{0};
    {
        ReadAhead<int> ahead(
            100000, kThreads,
            [&](std::size_t i) {
                ++started;
                // How far this read runs ahead of the caller. Index i is still untaken while it is
                // being read, so the subtraction cannot wrap below zero. The caller raises taken
                // only after Take has returned, so the distance can look one larger than it is: 15
                // at most in truth, 16 as seen here.
                const std::size_t ahead = i - taken.load();
                std::size_t seen = furthest.load();
                // Raises furthest to the largest distance seen. When another thread gets in first,
                // the exchange fails and reloads seen, and the loop ends as soon as the stored
                // value is at least as large as this one.
                while (ahead > seen && !furthest.compare_exchange_weak(seen, ahead)) {
                }
                // Makes each read last a little, so that several are under way at once and some
                // are still running when the caller stops.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                return static_cast<int>(i);
            },
            kWindow);
        // Takes only 200 of the 100000 results and then leaves the scope, so the destructor has to
        // end the readers while most of the work is still undone.
        for (std::size_t i = 0; i < 200; ++i) {
            ASSERT_EQ(ahead.Take(i), static_cast<int>(i));
            taken = i + 1;
        }
    }
    // Index i starts only once fewer than the window's results wait untaken.
    EXPECT_LE(furthest.load(), kWindow);
    // With 200 results taken and a window of 16, at most 216 reads can have started. The pause and
    // the second look at the counter show that no reader goes on after the object is gone.
    const std::size_t afterStop = started.load();
    EXPECT_LE(afterStop, 200 + kWindow);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(started.load(), afterStop);
}

// An ID3v1 tag sits at the very end of a file, so the trailer is joined after the audio bytes. The
// texts are encoded as CP932.
t::Bytes TaggedMp3(const QString& title, const QString& artist) {
    t::Id3v1Fields fields;
    fields.title = t::Cp932(title);
    fields.artist = t::Cp932(artist);
    return t::Join({t::FakeAudio(100), t::Id3v1Trailer(fields)});
}

class ReadAheadLoadTest : public ::testing::Test {
  protected:
    QTemporaryDir tmp;

    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString Dir() const { return tmp.path() + QLatin1Char('/'); }
    // The relative name may contain folders, which are created as needed. An existing file is
    // replaced, and the full path is returned for use in the checks.
    QString Write(const QString& relative, const t::Bytes& bytes = {}) {
        const QString path = Dir() + relative;
        QDir().mkpath(QFileInfo(path).path());
        t::WriteFile(path, bytes);
        return path;
    }

    // Every reader's kind, broken and empty files, names without a reader, a trash folder and
    // subfolders, enough of them that the readers run far ahead.
    void WriteMixedTree() {
        t::AudioTags tags;
        tags.title = QString::fromUtf8("夜明けの歌");
        tags.artist = QStringLiteral("Artist");
        // The remainder by 7 picks the folder and the remainder by 10 the kind of file. The two
        // numbers share no factor, so each folder gets each kind. Number 70 gives d0/s70.mp3, the
        // file that the reload test removes and restores.
        for (int i = 0; i < 400; ++i) {
            const QString n = QString::number(i);
            const QString sub = QStringLiteral("d%1/").arg(i % 7);
            switch (i % 10) {
                case 0:
                    Write(sub + QStringLiteral("s") + n + QStringLiteral(".mp3"),
                          TaggedMp3(QString::fromUtf8("曲") + n, QStringLiteral("A") + n));
                    break;
                case 1:
                    Write(sub + QStringLiteral("m") + n + QStringLiteral(".mid"),
                          t::MidiFile(1, 480,
                                      {t::Cat({t::MetaEvent(0x03, t::Ascii("Track ")), t::EndOfTrack()})}));
                    break;
                case 2:
                    Write(sub + QStringLiteral("r") + n + QStringLiteral(".mp3"),
                          t::Rmp3File({t::InfoText("INAM", t::Ascii("riff title")),
                                       t::InfoText("IART", t::Ascii("riff artist"))}));
                    break;
                case 3:
                    Write(sub + QStringLiteral("p") + n + QStringLiteral(".html"),
                          t::Ascii("<html><head><title>page </title></head></html>"));
                    break;
                case 4:
                    Write(sub + QStringLiteral("f") + n + QStringLiteral(".flac"),
                          t::AudioFile(t::AudioFormat::Flac, tags));
                    break;
                case 5:
                    Write(sub + QStringLiteral("o") + n + QStringLiteral(".ogg"),
                          t::AudioFile(t::AudioFormat::OggVorbis, tags));
                    break;
                case 6:
                    Write(sub + QStringLiteral("e") + n + QStringLiteral(".mp3"));
                    break;
                case 7:
                    // The header breaks off after two of the four size bytes, so a reader that
                    // trusts the length would run past the end of the file.
                    Write(sub + QStringLiteral("b") + n + QStringLiteral(".wav"), t::Ascii("RIFF\xff\xff"));
                    break;
                case 8:
                    Write(sub + QStringLiteral("x") + n + QStringLiteral(".txt"), t::Ascii("text"));
                    break;
                default:
                    Write(sub + QStringLiteral(".Trash-1000/t") + n + QStringLiteral(".mp3"),
                          TaggedMp3(QStringLiteral("gone"), QString()));
                    break;
            }
        }
    }
};

// Everything a load leaves for the user to see, as one text.
struct LoadRecord {
    QStringList items;
    std::vector<QString> captions, paths;
    std::vector<int> values;
    std::array<QString, 4> panels;
    QStringList boxes;
    bool operator==(const LoadRecord&) const = default;
};

// Joins the fields of an item into one line, so a single string comparison covers them all and a
// failure prints the two items readably.
QString ItemText(const FileItem& item) {
    return QStringList{item.RenameName,
                       item.Title,
                       item.Artist,
                       item.Kind,
                       item.SizeText,
                       item.Location,
                       item.Checked ? QStringLiteral("1") : QStringLiteral("0"),
                       item.IconKey}
        .join(QLatin1Char('|'));
}

// Copies what the view and the dialogs recorded, because both belong to the calling function and
// are gone when the records are compared. Of each message box only the prompt is kept.
LoadRecord Record(const Session& session, const FakeMainView& view, const ScriptedInteraction& ui) {
    LoadRecord out;
    for (const FileItem& item : session.list.Items()) out.items << ItemText(item);
    out.captions = view.progress.captions;
    out.paths = view.progress.paths;
    out.values = view.progress.values;
    out.panels = view.panels;
    for (const auto& box : ui.boxes) out.boxes << box.prompt;
    return out;
}

// Builds a new session, view and dialog script for each load, so two runs share nothing but the
// files on disk. The thread count is set first and holds until the function returns.
LoadRecord FolderLoadWith(int threads, const QString& folder, bool subfolders, bool extraFormats) {
    ReadThreads scope(threads);
    ScriptedInteraction ui;
    FakeMainView view;
    std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    Session session{ui, view, *fs};
    MessageBoxReporter reporter{ui};
    session.settings.ExtraFormats = extraFormats ? 1 : 0;
    session.settings.DirPath = folder;
    LoadFolder(session, LoadPolicy{false, false, subfolders, 0}, reporter);
    return Record(session, view, ui);
}

TEST_F(ReadAheadLoadTest, OneAndEightThreadsLoadTheSameListByteForByte) {
    WriteMixedTree();
    for (const bool subfolders : {false, true}) {
        for (const bool extraFormats : {false, true}) {
            // The top folder contains only subfolders, so a load without them would find nothing
            // there. The flat load therefore uses d3, which holds files itself.
            const QString folder = subfolders ? tmp.path() : Dir() + QStringLiteral("d3");
            const LoadRecord one = FolderLoadWith(1, folder, subfolders, extraFormats);
            const LoadRecord eight = FolderLoadWith(8, folder, subfolders, extraFormats);
            // Two empty lists would be equal and prove nothing, so the single-threaded run must
            // have loaded something.
            ASSERT_FALSE(one.items.isEmpty());
            EXPECT_EQ(one.items, eight.items) << subfolders << extraFormats;
            EXPECT_EQ(one.captions, eight.captions);
            EXPECT_EQ(one.paths, eight.paths);
            EXPECT_EQ(one.values, eight.values);
            EXPECT_EQ(one.panels, eight.panels);
            EXPECT_EQ(one.boxes, eight.boxes);
        }
    }
}

TEST_F(ReadAheadLoadTest, OneAndEightThreadsReloadTheSameList) {
    WriteMixedTree();
    // The first load runs with whatever thread count the environment gives. Only the reload is
    // under test, so ReadThreads is created just before it.
    const auto reloadWith = [&](int threads) {
        ScriptedInteraction ui;
        FakeMainView view;
        std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
        Session session{ui, view, *fs};
        MessageBoxReporter reporter{ui};
        session.settings.DirPath = tmp.path();
        LoadFolder(session, LoadPolicy{false, false, true, 0}, reporter);
        // A file gone since drops out.
        QFile::remove(Dir() + QStringLiteral("d0/s70.mp3"));
        ReadThreads scope(threads);
        ReloadAll(session, 0);
        LoadRecord out = Record(session, view, ui);
        // Puts the removed file back with the same title and artist that WriteMixedTree gave it,
        // so the second run starts from the same tree as the first.
        t::WriteFile(Dir() + QStringLiteral("d0/s70.mp3"),
                     TaggedMp3(QString::fromUtf8("曲70"), QStringLiteral("A70")));
        return out;
    };
    const LoadRecord one = reloadWith(1);
    const LoadRecord eight = reloadWith(8);
    ASSERT_FALSE(one.items.isEmpty());
    EXPECT_EQ(one.items, eight.items);
    EXPECT_EQ(one.captions, eight.captions);
    EXPECT_EQ(one.panels, eight.panels);
}

TEST_F(ReadAheadLoadTest, OneAndEightThreadsTakeTheSameDrop) {
    WriteMixedTree();
    QStringList dropped;
    // Sorted by name, so both runs get the same paths in the same order. The trash subfolder is a
    // folder and is not listed.
    for (const QString& name : QDir(Dir() + QStringLiteral("d1")).entryList(QDir::Files, QDir::Name))
        dropped << Dir() + QStringLiteral("d1/") + name;
    // A file twice (the second is reported as listed), a folder among the files, a name that is gone.
    dropped << dropped.front() << Dir() + QStringLiteral("d2") << Dir() + QStringLiteral("gone.mp3");
    // Of the 57 numbers that fall into d1, six go to its trash subfolder, which leaves 51 files
    // and, with the three extras, 54 entries. The slice repeats entries 3 to 42, all of them
    // files, so many paths come up again long after their first turn.
    dropped += dropped.mid(3, 40);
    const auto dropWith = [&](int threads) {
        ReadThreads scope(threads);
        ScriptedInteraction ui;
        FakeMainView view;
        std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
        Session session{ui, view, *fs};
        MessageBoxReporter reporter{ui};
        DropPaths(session, dropped, reporter);
        return Record(session, view, ui);
    };
    const LoadRecord one = dropWith(1);
    const LoadRecord eight = dropWith(8);
    ASSERT_FALSE(one.items.isEmpty());
    // The repeated and missing paths must have raised at least one message, or comparing the boxes
    // would show nothing.
    ASSERT_FALSE(one.boxes.isEmpty());
    EXPECT_EQ(one.items, eight.items);
    EXPECT_EQ(one.boxes, eight.boxes);
    EXPECT_EQ(one.panels, eight.panels);
}

TEST_F(ReadAheadLoadTest, CancelKeepsTheSameItemsAndLeavesNoDescriptorOpen) {
    // The numbers are filled up to four digits, so sorting by name gives numeric order. With 3000
    // files, most are still waiting when the load is cancelled.
    for (int i = 0; i < 3000; ++i)
        Write(QStringLiteral("f%1.mp3").arg(i, 4, 10, QLatin1Char('0')),
              TaggedMp3(QStringLiteral("t"), QString()));
    // The first load opens what the process keeps open for good (the MIME database among them).
    FolderLoadWith(1, tmp.path(), false, false);
    for (const int threads : {1, 8}) {
        ReadThreads scope(threads);
        ScriptedInteraction ui;
        FakeMainView view;
        std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
        Session session{ui, view, *fs};
        MessageBoxReporter reporter{ui};
        // Taken once the session and its helpers exist, so a difference afterwards can only come
        // from the load.
        const std::set<std::string> before = OpenDescriptors();
        // Cancels when the analysis progress shows 3, not after some time, so both thread counts
        // stop at the same item. The caption is checked too, because another phase may also pass
        // the value 3.
        ui.onPump = [&] {
            if (view.progress.caption.startsWith(QStringLiteral("ファイル情報解析中")) &&
                view.progress.value == 3)
                *view.cancelFlag = true;
        };
        session.settings.DirPath = tmp.path();
        LoadFolder(session, LoadPolicy{false, false, false, 0}, reporter);
        // The three items finished before the cancellation stay. What eight readers had already
        // read beyond them must not reach the list.
        EXPECT_EQ(session.list.Count(), 3) << threads;
        EXPECT_EQ(OpenDescriptors(), before) << threads;
    }
}

// A file that changes after the readers read it gives the item a read at its turn gives.
TEST_F(ReadAheadLoadTest, AFileChangedAfterItsReadingIsReadAgain) {
    // Each case changes the file between its reading and its use. The unchanged case covers the
    // ordinary path, on which the earlier reading still matches the file.
    struct Case {
        const char* name;
        std::function<void(const QString&)> change;
    };
    const Case cases[] = {
        {"unchanged", [](const QString&) {}},
        {"rewritten",
         [](const QString& p) {
             // The audio part and the ID3v1 trailer have fixed lengths, so the rewritten file is
             // exactly as long as the old one. The size alone cannot reveal the change.
             t::WriteFile(p, TaggedMp3(QStringLiteral("new title"), QStringLiteral("x")));
         }},
        {"removed", [](const QString& p) { QFile::remove(p); }},
        {"replaced by a rename",
         [this](const QString& p) {
             // Builds the replacement under another name and renames it over the first file, so
             // the path then leads to a different file of the same size.
             const QString other = Write(QStringLiteral("other.mp3"),
                                         TaggedMp3(QStringLiteral("OTHER"), QStringLiteral("ART")));
             ::rename(other.toUtf8().constData(), p.toUtf8().constData());
         }},
        {"made a folder",
         [](const QString& p) {
             QFile::remove(p);
             QDir().mkdir(p);
         }},
    };
    Settings settings;
    for (const Case& c : cases) {
        const QString path = Write(QStringLiteral("%1.mp3").arg(QString::fromLatin1(c.name)),
                                   TaggedMp3(QStringLiteral("OLD"), QStringLiteral("ART")));
        // Plays the part of a reader thread that ran ahead: the reading is finished before the
        // file changes.
        const FileReading earlier = ReadForItem(path, false);
        c.change(path);
        // The result of reading the file now is the yardstick. The item made from the earlier
        // reading has to match it in every case.
        const FileItemResult now = MakeFileItem(path, settings);
        const FileItemResult fromReading = MakeFileItemFromReading(path, settings, earlier);
        ASSERT_EQ(now.item.has_value(), fromReading.item.has_value()) << c.name;
        if (now.item) {
            EXPECT_EQ(ItemText(*fromReading.item), ItemText(*now.item)) << c.name;
        } else {
            // Where a fresh read gives no item, the earlier reading must not bring the old one
            // back. It has to fail with the same code and the same text.
            EXPECT_EQ(fromReading.error.code, now.error.code) << c.name;
            EXPECT_EQ(fromReading.error.text, now.error.text) << c.name;
        }
    }
}

}  // namespace
