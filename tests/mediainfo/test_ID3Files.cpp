// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediainfo/basID3TAGControl.h"

#include "support/Id3Builder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "support/QStringPrinter.h"

namespace saffrel {
namespace {

using test::Ascii;
using test::Bytes;
using test::Cp932;
using test::FakeAudio;
using test::Id3v1Trailer;
using test::Id3v2Builder;
using test::Join;

// Checks the ID3 readers against files on disk: which tag a file has, what the ID3v1 and ID3v2
// readers take from it, and how the windowed byte source beneath them behaves. Most tests build a
// tag in memory, write it into the fixture's temporary folder and read it back by path. They cover
// pictures between texts, tags longer than one read window, unreadable paths and a file past the
// 32-bit range. The tests at the end use a folder of real files named by an environment variable
// and skip themselves without it.
class ID3Files : public ::testing::Test {
  protected:
    QString Write(const QString& name, const Bytes& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }
    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

// ID3v2 at the start wins over ID3v1 at the end, so a file with both counts as V2. The trailer is
// looked for at one place only, the length minus 128.
TEST_F(ID3Files, DetectLooksAtTheStartThenTheLast128Bytes) {
    // This trailer is exactly 128 bytes long, and the rows about lengths are derived from it by
    // adding or dropping a single byte.
    const Bytes trailer = Id3v1Trailer({.title = Ascii("v1")});
    struct Case {
        const char* what;
        Bytes bytes;
        ID3TagKind kind;
    };
    // Dropping the first byte leaves 127, too few for a trailer. With one byte added the file has
    // 129, so the check looks at offset 1 and finds "AG" instead of "TAG". In the lower-case row 3
    // + 200 + 3 + 125 makes 331 bytes, which puts "tag" at 203, just where the mark belongs, so
    // only its case can rule it out.
    const std::vector<Case> cases = {
        {"ID3v2 header and ID3v1 trailer",
         Join({Id3v2Builder(3).Text("TIT2", 0, Ascii("t")).Build(), FakeAudio(500), trailer}),
         ID3TagKind::V2},
        {"ID3v1 trailer only", Join({FakeAudio(1000), trailer}), ID3TagKind::V1},
        {"exactly the 128-byte trailer", trailer, ID3TagKind::V1},
        {"127 bytes", Bytes(trailer.begin() + 1, trailer.end()), ID3TagKind::None},
        {"TAG not at length - 128", Join({trailer, Bytes(1, std::byte{0})}), ID3TagKind::None},
        {"marks are case-sensitive",
         Join({Ascii("id3"), FakeAudio(200), Ascii("tag"), Bytes(125, std::byte{0})}), ID3TagKind::None},
        {"ID3 alone", Ascii("ID3"), ID3TagKind::V2},
        {"two bytes", Ascii("ID"), ID3TagKind::None},
        {"empty file", {}, ID3TagKind::None},
        {"audio only", FakeAudio(4000), ID3TagKind::None},
    };
    // The same file name is used in each round; Write truncates, so nothing of a longer earlier
    // case is left at the end.
    for (const Case& c : cases)
        EXPECT_EQ(DetectID3Tag(Write(QStringLiteral("a.mp3"), c.bytes)), c.kind) << c.what;
}

TEST_F(ID3Files, ReadersTakeTheirTagFromAWholeFile) {
    // The title stands before a 70000-byte picture and the artist behind it, so the reader has to
    // step over the picture by its size. The two texts also use different encodings, CP932 and
    // UTF-16 with a mark.
    const Bytes file = Join({Id3v2Builder(3)
                                 .Text("TIT2", 0, Cp932(QStringLiteral("題名")))
                                 .Frame("APIC", Bytes(70000, std::byte{0xAB}))
                                 .Text("TPE1", 1, test::Utf16(QStringLiteral("歌手"), false, true))
                                 .Padding(500)
                                 .Build(),
                             FakeAudio(100000),
                             Id3v1Trailer({.title = Ascii("old title"), .year = Ascii("1999"), .track = 4})});
    const QString path = Write(QStringLiteral("song.mp3"), file);
    EXPECT_EQ(DetectID3Tag(path), ID3TagKind::V2);
    const ID3v2Tag v2 = ReadID3v2Tag(path);
    EXPECT_EQ(v2.Title, QStringLiteral("題名"));
    EXPECT_EQ(v2.Artist, QStringLiteral("歌手"));
    EXPECT_EQ(v2.MajorVersion, 3);
    // The ID3v1 reader does not ask which tag was detected. It returns the trailer's fields even
    // though this file counts as V2, so the choice between the two lies with the caller.
    const ID3v1Tag v1 = ReadID3v1Tag(path);
    EXPECT_EQ(v1.Title, QStringLiteral("old title"));
    EXPECT_EQ(v1.Year, 1999);
    EXPECT_EQ(v1.Track, 4);
}

TEST_F(ID3Files, FramesBeyondTheFirstReadWindowAreFound) {
    // Many small frames push the last ones far past the first window the reader takes.
    Id3v2Builder builder(4);
    // A frame takes a 10-byte header, an encoding byte and 13 characters, so 2000 of them fill at
    // least 48000 bytes before the title begins.
    for (int i = 0; i < 2000; ++i) builder.Text("TXXX", 0, Ascii("filler filler"));
    builder.Frame("TIT2", test::TextData(3, test::Utf8(QStringLiteral("最後"))));
    // The artist is itself 2000 characters long and must come back uncut, however the windows
    // fall.
    builder.Frame("TPE1", test::TextData(0, Ascii(std::string(2000, 'x')), false), 0x02);
    const QString path =
        Write(QStringLiteral("many.mp3"), Join({builder.Padding(100).Build(), FakeAudio(1000)}));
    const ID3v2Tag tag = ReadID3v2Tag(path);
    EXPECT_EQ(tag.Title, QStringLiteral("最後"));
    EXPECT_EQ(tag.Artist, QString(2000, QLatin1Char('x')));
}

TEST_F(ID3Files, WindowedReadsSeeTheBytesOfTheFile) {
    Bytes pattern(200000);
    // The second term shifts the pattern every 251 bytes, so it does not simply repeat after 256:
    // byte 0 is 0, but byte 256 is 1792 + 1, which leaves 1. A window taken from a wrong offset
    // therefore shows up as wrong bytes.
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<std::byte>((i * 7 + i / 251) & 0xFF);
    const QString path = Write(QStringLiteral("pattern.bin"), pattern);
    // One source serves all the ranges below, so each read starts with whatever window the one
    // before it left behind.
    TagByteSource source(path);
    EXPECT_EQ(source.KnownEnd(), pattern.size());
    struct Range {
        std::uint64_t offset;
        std::size_t length;
    };
    // Forward, across the first and later window edges, backwards, and over the end of the file.
    const std::vector<Range> ranges = {{0, 10},     {4090, 20},    {4096, 1},     {30000, 8000},
                                       {100, 5000}, {36860, 40},   {199990, 100}, {250000, 4},
                                       {0, 200000}, {150000, 2047}};
    for (const Range& r : ranges) {
        // The buffer is filled with 77 first, so a byte that Copy leaves alone is noticed, also
        // past the end of the file, where zeros must be written.
        Bytes got(r.length, std::byte{0x77});
        source.Copy(r.offset, got);
        for (std::size_t i = 0; i < r.length; ++i) {
            // For the range at 199990 with length 100, the first 10 bytes come from the file and
            // the other 90 must be zero. The range at 250000 lies wholly behind the end and gives
            // only zeros.
            const std::uint64_t at = r.offset + i;
            const std::byte expected =
                at < pattern.size() ? pattern[static_cast<std::size_t>(at)] : std::byte{0};
            // The first wrong byte ends the test, as going on could print many thousands of
            // failures for one misplaced window.
            ASSERT_EQ(got[i], expected) << r.offset << "+" << i;
        }
    }
    // Single bytes follow the same rule as ranges: 199999 is the last byte of the file and 200000
    // gives zero. The offsets jump back and forth to force a change of window.
    for (std::uint64_t at : {std::uint64_t{5}, std::uint64_t{70000}, std::uint64_t{3}, std::uint64_t{199999},
                             std::uint64_t{200000}})
        EXPECT_EQ(source.At(at), at < pattern.size() ? pattern[static_cast<std::size_t>(at)] : std::byte{0})
            << at;
}

TEST_F(ID3Files, FileAndMemoryReadingAgree) {
    // The first tag is unsynchronised and has a picture made of FF bytes, which need extra zeros
    // stored between them, so stored and real lengths differ widely. The second has plain frame
    // sizes and a picture of zeros. The third declares 268435455 bytes, far more than the roughly
    // 90000 that follow, so both readers must stop at the real end.
    const std::vector<Bytes> tags = {
        Id3v2Builder(3)
            .Unsynchronised()
            .Text("TIT2", 0, Ascii("before"))
            .Frame("APIC", Bytes(50000, std::byte{0xFF}))
            .Text("TPE1", 1, test::Utf16(QStringLiteral("ÿ後"), false, true))
            .Text("TALB", 0, Ascii(std::string(2000, 'a')))
            .Build(),
        Id3v2Builder(4)
            .PlainFrameSizes()
            .Frame("APIC", Bytes(40000, std::byte{0}))
            .Text("TIT2", 3, test::Utf8(QStringLiteral("後ろ")))
            .Text("TDRC", 0, Ascii("2010"))
            .Build(),
        Join({Id3v2Builder(4).Text("TIT2", 0, Ascii("t")).DeclaredTagSize(0x0FFFFFFF).Build(),
              FakeAudio(90000)}),
    };
    for (std::size_t i = 0; i < tags.size(); ++i) {
        // The parser that has all bytes in memory sets the standard, and the reader working
        // through windows must give the same fields.
        const ID3v2Tag memory = ParseID3v2Tag(tags[i]);
        const ID3v2Tag file = ReadID3v2Tag(Write(QStringLiteral("agree.mp3"), tags[i]));
        EXPECT_EQ(file.Title, memory.Title) << i;
        EXPECT_EQ(file.Artist, memory.Artist) << i;
        EXPECT_EQ(file.Album, memory.Album) << i;
        EXPECT_EQ(file.Year, memory.Year) << i;
        // Two empty records would agree as well, so this makes sure that a title was really read.
        EXPECT_FALSE(memory.Title.isEmpty()) << i;
    }
}

// The readers have no error to return here: a path that cannot be read gives the same empty record
// as a file without a tag.
TEST_F(ID3Files, WhatCannotBeReadGivesEmptyRecords) {
    const QString missing = PathOf(QStringLiteral("missing.mp3"));
    const QString folder = PathOf(QStringLiteral("folder.mp3"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = PathOf(QStringLiteral("fifo.mp3"));
    // A pipe without a writer would hold up a plain open for ever, so this case also proves that
    // the readers do not wait.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The locked file holds a good tag with a title, so an empty result can only mean that it was
    // not opened.
    const QString unreadable =
        Write(QStringLiteral("locked.mp3"), Id3v2Builder(3).Text("TIT2", 0, Ascii("t")).Build());
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::WriteOwner));
    // Root may read a file whatever its permissions say, so under root the locked file would give
    // its title and the case is left out.
    const bool isRoot = ::geteuid() == 0;

    // The last path is a null string, which must be treated like a file that is not there.
    for (const QString& path : {missing, folder, fifo, unreadable, QString()}) {
        if (path == unreadable && isRoot) continue;
        EXPECT_EQ(DetectID3Tag(path), ID3TagKind::None) << path.toStdString();
        const ID3v2Tag v2 = ReadID3v2Tag(path);
        EXPECT_EQ(v2.MajorVersion, 0);
        EXPECT_EQ(v2.Title, QString());
        // Version and size must be zero too, so a caller can tell from the record that no tag was
        // read.
        EXPECT_EQ(v2.TagSize, 0u);
        const ID3v1Tag v1 = ReadID3v1Tag(path);
        EXPECT_EQ(v1.Title, QString());
        EXPECT_EQ(v1.HasTrack, 0);
    }
    // A file shorter than a trailer has no ID3v1 fields even when asked directly.
    EXPECT_EQ(ReadID3v1Tag(Write(QStringLiteral("short.mp3"), Ascii("TAGabc"))).Title, QString());
}

TEST_F(ID3Files, HugeFilesAreReadOnlyWhereTheTagsAre) {
    // A sparse file of 5 GiB: the trailer sits past every 32-bit offset, and the ID3v2 tag declares
    // the largest size there is with a frame that claims most of it.
    const QString path = PathOf(QStringLiteral("huge.mp3"));
    {
        // The inner block closes the file, and so writes out what is buffered, before the readers
        // open it by path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The tag size is the largest that four bytes of 7 bits can express, and the picture frame
        // claims 4294967280 bytes but has only 16. The title stands before it and must be found
        // without reading or reserving what is claimed.
        const Bytes head = Id3v2Builder(3)
                               .Unsynchronised()
                               .Text("TIT2", 0, Ascii("huge"))
                               .FrameWithSize("APIC", Bytes(16, std::byte{0xFF}), 0xFFFFFFF0)
                               .DeclaredTagSize(0x0FFFFFFF)
                               .Build();
        file.write(reinterpret_cast<const char*>(head.data()), static_cast<qint64>(head.size()));
        // The number must be 64 bits wide before the shift, as 5 GiB does not fit in an int.
        const qint64 size = qint64{5} << 30;
        // Growing the file this way leaves a hole where the file system supports it, so the test
        // needs neither the disk space nor the time for 5 GiB.
        ASSERT_TRUE(file.resize(size - 128));
        // The trailer begins at 5368708992. An offset cut to 32 bits would be 1073741696, which
        // lies in the hole and would give an empty title.
        ASSERT_TRUE(file.seek(size - 128));
        const Bytes trailer = Id3v1Trailer({.title = Ascii("at the end")});
        file.write(reinterpret_cast<const char*>(trailer.data()), 128);
    }
    EXPECT_EQ(DetectID3Tag(path), ID3TagKind::V2);
    EXPECT_EQ(ReadID3v2Tag(path).Title, QStringLiteral("huge"));
    EXPECT_EQ(ReadID3v1Tag(path).Title, QStringLiteral("at the end"));
}

// ---------------------------------------------------------------------------------------------------
// Real files, when the corpus is at hand

QString CorpusFolder() { return qEnvironmentVariable("SAFFREL_CORPUS"); }

TEST(ID3Corpus, EveryFileReadsWithoutHarm) {
    const QString root = CorpusFolder();
    // A variable that names a folder which does not exist skips the test as well, instead of
    // failing on an empty walk.
    if (root.isEmpty() || !QDir(root).exists()) GTEST_SKIP() << "SAFFREL_CORPUS not set";
    int files = 0;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The kind is kept and compared with a second detection after both readers have run, so
        // reading must leave neither the file nor the result changed.
        const ID3TagKind kind = DetectID3Tag(path);
        // Both readers run on each file whatever was detected, so they also meet files that have
        // no tag of theirs.
        const ID3v2Tag v2 = ReadID3v2Tag(path);
        const ID3v1Tag v1 = ReadID3v1Tag(path);
        // Every text ends at its terminator, so none can hold a NUL, whatever the bytes were.
        for (const QString* text : {&v2.Title, &v2.Artist, &v2.Album, &v2.Comment, &v2.CommentDescription,
                                    &v2.Genre, &v1.Title, &v1.Artist, &v1.Album, &v1.Comment})
            EXPECT_FALSE(text->contains(QChar(0))) << path.toStdString();
        // The size is stored in four bytes with 7 used bits each, 28 bits in all, so a larger
        // value would mean that the high bits were not masked off.
        EXPECT_LT(v2.TagSize, 1u << 28);
        EXPECT_EQ(DetectID3Tag(path), kind) << path.toStdString();
        ++files;
    }
    EXPECT_GT(files, 0);
}

// The fields expected from the ID3v2 tag of one real file. The year is a number with 0 for none,
// while the track stays text, so "03" keeps its zero and "3" would not match it.
struct CorpusExpectation {
    const char* file;
    ID3TagKind kind;
    std::uint8_t major;
    QString title;
    QString artist;
    QString album;
    std::int16_t year;
    QString track;
};

// The expected values show which feature each file depends on, as a wrong frame size or a missed
// unsynchronisation would lose the fields behind it.
TEST(ID3Corpus, TagsOfChosenFiles) {
    const QString root = CorpusFolder();
    if (root.isEmpty() || !QDir(root).exists()) GTEST_SKIP() << "SAFFREL_CORPUS not set";
    const std::vector<CorpusExpectation> cases = {
        // 2.4 with plain 32-bit frame sizes and a 36 KB picture before the text frames.
        {"taglib__005411.id3", ID3TagKind::V2, 4, QStringLiteral("Sunshine Superman"),
         QStringLiteral("Donovan"), QStringLiteral("Sunshine Superman"), 1966, QStringLiteral("1")},
        {"hsaudiotag__v24_no_syncsafe.tag", ID3TagKind::V2, 4,
         QStringLiteral("Boccherini / Minuet (String Quartet in E major)"), QStringLiteral("Classic FM"),
         QStringLiteral("Smooth Classics - disk 1"), 2003, QStringLiteral("8")},
        // 2.3 with tag-wide unsynchronisation inside UTF-16 byte-order marks.
        {"taglib__unsynch.id3", ID3TagKind::V2, 3, QStringLiteral("My babe just cares for me"),
         QStringLiteral("Nina Simone"), QStringLiteral("100% Jazz"), 0, QStringLiteral("03")},
        // 2.4 frame-level unsynchronisation.
        {"taglib__unsynch24.id3", ID3TagKind::V2, 4, QStringLiteral("Hi"), QString(), QString(), 0,
         QString()},
        // 2.4 extended header with a CRC; texts without terminators; the year from TDRC.
        {"taglib__extended-header.mp3", ID3TagKind::V2, 4, QStringLiteral("Druids"),
         QStringLiteral("Excelsis"), QStringLiteral("Vo Chrieger U Drache"), 2013, QStringLiteral("03")},
        // 2.4 UTF-16BE without mark, and UTF-8.
        {"zsau-id3__non-latin-v2.4-utf16-be.mp3", ID3TagKind::V2, 4,
         QStringLiteral("白い夏と緑の自転車 赤い髪と黒いギター"), QStringLiteral("Mötley Crüe"), QString(), 0,
         QString()},
        {"zsau-id3__non-latin-v2.4-utf8.mp3", ID3TagKind::V2, 4,
         QStringLiteral("白い夏と緑の自転車 赤い髪と黒いギター"), QStringLiteral("Mötley Crüe"), QString(), 0,
         QString()},
        // 2.4 with the tag-wide flag, several artists (the first is taken), a large picture after the texts.
        {"musicmetadata__id3v2.4.mp3", ID3TagKind::V2, 4, QStringLiteral("Home"), QStringLiteral("Explo"),
         QStringLiteral("Friday Night Lights [Original Movie Soundtrack]"), 2004, QStringLiteral("5")},
        // 2.3 UTF-16 with the year in UTF-16.
        {"musicmetadata__id3v2-utf16.mp3", ID3TagKind::V2, 3,
         QStringLiteral("Redial (Feat. LeafRunner and Nowacking)"), QStringLiteral("YourEnigma"), QString(),
         2014, QString()},
        // The header claims far more than the file holds.
        {"tika__testMP3truncated.mp3", ID3TagKind::V2, 3,
         QStringLiteral("Girl you have no faith in medicine"), QStringLiteral("The White Stripes"),
         QStringLiteral("Elephant"), 2003, QStringLiteral("13")},
        // 2.3 with 3-character ids padded by a space, which name no frame of ours.
        {"musicmetadata__issue-795.mp3", ID3TagKind::V2, 3, QStringLiteral("FDP (Clean Edit)"), QString(),
         QString(), 0, QString()},
    };
    for (const CorpusExpectation& c : cases) {
        // The table leaves out the folder, because these files all lie in the mp3 part of the
        // corpus.
        const QString path = QDir(root).filePath(QStringLiteral("mp3/") + QString::fromLatin1(c.file));
        // A missing file would read as an empty record and fail each comparison below, so the test
        // stops at the real cause.
        ASSERT_TRUE(QFile::exists(path)) << c.file;
        // Detection is checked apart from reading, since the ID3v2 reader is called here whatever
        // the detected kind is.
        EXPECT_EQ(DetectID3Tag(path), c.kind) << c.file;
        const ID3v2Tag tag = ReadID3v2Tag(path);
        EXPECT_EQ(tag.MajorVersion, c.major) << c.file;
        EXPECT_EQ(tag.Title, c.title) << c.file;
        EXPECT_EQ(tag.Artist, c.artist) << c.file;
        EXPECT_EQ(tag.Album, c.album) << c.file;
        EXPECT_EQ(tag.Year, c.year) << c.file;
        EXPECT_EQ(tag.Track, c.track) << c.file;
    }

    // This file is read again for the fields that the table has no columns for.
    const ID3v2Tag crc = ReadID3v2Tag(QDir(root).filePath(QStringLiteral("mp3/taglib__extended-header.mp3")));
    EXPECT_TRUE(crc.HasExtendedHeader);
    EXPECT_TRUE(crc.HasCRC);
    // Each byte adds 7 bits: 8 shifted by 28, 58 by 21, 59 by 14, 6 by 7, and 7 make 2270085895.
    // The top bit of the 32 is set, so the value has to stay unsigned.
    EXPECT_EQ(crc.CRC, 2270085895u);  // 08 3A 3B 06 07 as synchsafe bytes
    EXPECT_EQ(crc.Genre, QStringLiteral("Folk/Power Metal"));

    // The flag for a track is kept apart from its number, because the two can differ: the second
    // row expects the flag to be set with a track of 0.
    struct V1Case {
        const char* file;
        QString title;
        std::int16_t year;
        std::int16_t hasTrack;
        std::int16_t track;
        std::uint8_t genre;
    };
    // The second file shows that the year is read leniently. It gives 3, so a year field need not
    // yield a four-digit number, and the empty title beside it does not keep the other fields from
    // being read.
    const std::vector<V1Case> v1Cases = {
        {"hsaudiotag__id3v1_002_basic.mp3", QStringLiteral("Title"), 2003, 1, 12, 7},
        {"hsaudiotag__id3v1_012_year_F.mp3", QString(), 3, 1, 0, 0},
    };
    for (const V1Case& c : v1Cases) {
        const QString path = QDir(root).filePath(QStringLiteral("mp3/") + QString::fromLatin1(c.file));
        EXPECT_EQ(DetectID3Tag(path), ID3TagKind::V1) << c.file;
        const ID3v1Tag tag = ReadID3v1Tag(path);
        EXPECT_EQ(tag.Title, c.title) << c.file;
        EXPECT_EQ(tag.Year, c.year) << c.file;
        EXPECT_EQ(tag.HasTrack, c.hasTrack) << c.file;
        EXPECT_EQ(tag.Track, c.track) << c.file;
        EXPECT_EQ(tag.Genre, c.genre) << c.file;
    }
    // The last file must not be taken for ID3v1, so detection gives None and no field is compared.
    EXPECT_EQ(DetectID3Tag(QDir(root).filePath(QStringLiteral("mp3/hsaudiotag__id3v1_003_basic_F.mp3"))),
              ID3TagKind::None);
}

}  // namespace
}  // namespace saffrel
