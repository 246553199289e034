// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <functional>

#include "mediainfo/basRIFFInfo.h"
#include "support/ByteFiles.h"
#include "support/RiffBuilder.h"

namespace saffrel {
namespace {

using test::B;
using test::Bytes;
using test::Cat;
using test::Hex;
using test::InfoText;
using test::RiffChunk;
using test::RiffList;
using test::Rmp3File;

struct RiffCase {
    const char* name;
    Bytes file;
    RIFFInfo expected;
};

void PrintTo(const RiffCase& c, std::ostream* os) { *os << c.name; }

class RiffCases : public ::testing::TestWithParam<RiffCase> {};

TEST_P(RiffCases, ReadsTheInfoTexts) {
    const RiffCase& c = GetParam();
    const RIFFInfo got = ParseRIFFInfo(c.file);
    EXPECT_EQ(got.Title, c.expected.Title);
    EXPECT_EQ(got.Artist, c.expected.Artist);
    EXPECT_EQ(got.Album, c.expected.Album);
    EXPECT_EQ(got.Date, c.expected.Date);
    EXPECT_EQ(got.Comment, c.expected.Comment);
}

RIFFInfo Info(const char* title, const char* artist, const char* album, const char* date,
              const char* comment) {
    return {QString::fromUtf8(title), QString::fromUtf8(artist), QString::fromUtf8(album),
            QString::fromUtf8(date), QString::fromUtf8(comment)};
}

const RiffCase kCases[] = {
    {"SongAndBandWithNulsAndPads", Rmp3File({InfoText("INAM", B("Song")), InfoText("IART", B("Band"))}),
     Info("Song", "Band", "", "", "")},
    {"AllFiveInSearchOrderWithOthersBetween",
     Rmp3File({InfoText("ISFT", B("enc")), InfoText("INAM", B("T")), InfoText("IGNR", B("Pop")),
               InfoText("IART", B("A")), InfoText("IPRD", B("Alb")), InfoText("ICMT", B("C")),
               InfoText("ICRD", B("2001"))}),
     Info("T", "A", "Alb", "2001", "C")},
    {"WaveFormIsNotRead", RiffList("RIFF", "WAVE", {RiffList("LIST", "INFO", {InfoText("INAM", B("Song"))})}),
     Info("", "", "", "", "")},
    {"OnlyComment", Rmp3File({InfoText("ICMT", B("just a note"))}), Info("", "", "", "", "just a note")},
    {"ArtistBeforeTitleHidesTheArtist", Rmp3File({InfoText("IART", B("Band")), InfoText("INAM", B("Song"))}),
     Info("Song", "", "", "", "")},
    {"DateBeforeCommentHidesTheDate", Rmp3File({InfoText("ICRD", B("1999")), InfoText("ICMT", B("c"))}),
     Info("", "", "", "", "c")},
    {"NotARiffFile", Cat({B("ID4"), Hex({0xFF, 0xFB, 0x90, 0x00}), test::Repeat(std::byte{0}, 200)}),
     Info("", "", "", "", "")},
    {"NoInfoList", RiffList("RIFF", "RMP3", {RiffChunk("data", Hex({1, 2, 3, 4}))}),
     Info("", "", "", "", "")},
    {"OtherListTypeIsSkipped",
     RiffList("RIFF", "RMP3",
              {RiffList("LIST", "adtl", {InfoText("INAM", B("wrong"))}),
               RiffList("LIST", "INFO", {InfoText("INAM", B("right"))})}),
     Info("right", "", "", "", "")},
    {"TextAfterTheInfoListIsNotInIt",
     RiffList("RIFF", "RMP3",
              {RiffList("LIST", "INFO", {InfoText("IART", B("in"))}), InfoText("INAM", B("out"))}),
     Info("", "in", "", "", "")},
    {"OddSizedChunksAreSkippedWithTheirPad",
     Rmp3File({RiffChunk("ISFT", B("abc")), RiffChunk("INAM", B("odd")), InfoText("IART", B("x"))}),
     Info("odd", "x", "", "", "")},
    {"EmptyTextChunk", Rmp3File({RiffChunk("INAM", {}), InfoText("IART", B("A"))}),
     Info("", "A", "", "", "")},
    // Every NUL goes, not only the terminator; the rest is CP932, whose half-width katakana take one
    // byte each, so no byte may be paired with the next one just for being 0x80 or above.
    {"NulsInsideTheTextVanish", Rmp3File({RiffChunk("INAM", B(std::string_view("So\0ng\0\0", 7)))}),
     Info("Song", "", "", "", "")},
    {"Cp932Kanji",
     Rmp3File({InfoText("INAM", Hex({0x8B, 0xC8, 0x96, 0xBC})), InfoText("IART", Hex({0x95, 0x5C}))}),
     Info("曲名", "表", "", "", "")},
    {"HalfWidthKatakana", Rmp3File({InfoText("INAM", Hex({0xB6, 0xDE, 0xB2, 0xC4, 0xDE}))}),
     Info("ｶﾞｲﾄﾞ", "", "", "", "")},
    {"ChunkClaimingMoreThanTheFileEmptiesEverything",
     Rmp3File({InfoText("INAM", B("Song")), RiffChunk("IART", B("Band"), 4000, false)}),
     Info("", "", "", "", "")},
    {"TruncatedHeader", B(std::string_view("RIFF\x10\x00", 6)), Info("", "", "", "", "")},
    {"Empty", {}, Info("", "", "", "", "")},
};

INSTANTIATE_TEST_SUITE_P(Files, RiffCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing text costs nothing else: the position stays where its search began, so the texts after
// it in the search order are still found.
TEST(RIFFInfo, MissingTextKeepsThePositionForTheNext) {
    const RIFFInfo got = ParseRIFFInfo(
        Rmp3File({InfoText("INAM", B("T")), InfoText("ICMT", B("C")), InfoText("ICRD", B("D"))}));
    EXPECT_EQ(got.Title, u"T");
    EXPECT_EQ(got.Artist, u"");
    EXPECT_EQ(got.Album, u"");
    EXPECT_EQ(got.Comment, u"C");
    EXPECT_EQ(got.Date, u"D");
}

// From a file the walk reads through a window: a data chunk larger than the window before the list,
// and a text larger than the window, must give what the same bytes give in memory.
TEST(RIFFInfo, FileWithLargeChunksReadsLikeMemory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Bytes bigText(70000, std::byte{'x'});
    const Bytes file =
        RiffList("RIFF", "RMP3",
                 {RiffChunk("data", Bytes(150001, std::byte{0x55})),
                  RiffList("LIST", "INFO", {InfoText("INAM", bigText), InfoText("IART", B("Band"))})});
    const QString path = dir.filePath(QStringLiteral("big.mp3"));
    test::WriteFile(path, file);

    const RIFFInfo fromFile = ReadRIFFInfo(path);
    EXPECT_EQ(fromFile.Title.size(), 70000);
    EXPECT_EQ(fromFile.Artist, u"Band");
    EXPECT_EQ(fromFile.Title, ParseRIFFInfo(file).Title);
}

// The single walk against the search rule as stated: each text is the first chunk with its id after
// the last text found. Every list of up to six chunks drawn from the five ids and one other is tried;
// each chunk's text names its place, so a text found at the wrong place shows.
TEST(RIFFInfo, OneWalkFindsWhatSearchingTextByTextFinds) {
    static constexpr std::array<const char*, 6> kIds{"INAM", "IART", "IPRD", "ICMT", "ICRD", "ISFT"};
    std::vector<int> list;
    std::size_t tried = 0;
    const std::function<void()> tryLists = [&] {
        std::vector<Bytes> chunks;
        for (std::size_t i = 0; i < list.size(); ++i)
            chunks.push_back(InfoText(kIds[list[i]], B(std::to_string(i))));
        std::array<QString, 5> expected;
        std::size_t position = 0;
        for (int text = 0; text < 5; ++text) {
            for (std::size_t i = position; i < list.size(); ++i) {
                if (list[i] != text) continue;
                expected[text] = QString::number(i);
                position = i + 1;
                break;
            }
        }
        const RIFFInfo got = ParseRIFFInfo(Rmp3File(chunks));
        const std::array<QString, 5> actual{got.Title, got.Artist, got.Album, got.Comment, got.Date};
        ASSERT_EQ(actual, expected) << "list of " << list.size() << " chunks, number " << tried;
        ++tried;
        if (list.size() == 6) return;
        for (int id = 0; id < 6; ++id) {
            list.push_back(id);
            tryLists();
            list.pop_back();
        }
    };
    tryLists();
    EXPECT_EQ(tried, 55987u);  // 6^0 + 6^1 + ... + 6^6
}

// A file made to be slow: 4 GiB, nearly all of it one INFO list of zero bytes, which reads as millions
// of empty chunks. The walk looks at the first kReaderByteLimit bytes once, whatever the sizes claim.
TEST(RIFFInfo, CraftedHugeListIsWalkedOnceAndOnlyAtItsStart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("crafted.mp3"));
    Bytes head = Cat({B("RIFF"), Hex({0xF0, 0xFF, 0xFF, 0xFF}), B("RMP3LIST"), Hex({0xE0, 0xFF, 0xFF, 0xFF}),
                      B("INFO"), InfoText("INAM", B("Song"))});
    test::WriteFile(path, head);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    if (!file.resize(qint64{4} << 30)) GTEST_SKIP() << "this file system cannot hold a sparse 4 GiB file";
    file.close();

    ReaderFile reader(path);
    ASSERT_TRUE(reader.IsOpen());
    const RIFFInfo got = ReadRIFFInfo(reader);
    EXPECT_EQ(got.Title, u"Song");
    EXPECT_EQ(got.Artist, u"");
    EXPECT_LE(reader.BytesRead(), kReaderByteLimit + std::size_t{64} * 1024);
}

// Sparse files whose texts lie at or across the limit: what starts beyond it is not seen, and a text
// that runs over it breaks the file off there.
TEST(RIFFInfo, NothingPastTheLimitIsRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto size32 = [](std::uint64_t n) {
        Bytes out;
        test::PutLittleEndian(out, n, 4);
        return out;
    };
    const std::uint64_t limit = kReaderByteLimit;
    struct Case {
        const char* name;
        Bytes head;        // at the start of the file
        std::uint64_t at;  // where tail goes
        Bytes tail;
        const char* title;
    };
    const Bytes riff = Cat({B("RIFF"), size32(0xFFFFFFF0u), B("RMP3")});
    const Case cases[] = {
        {"a list just inside the limit is read", Cat({riff, B("data"), size32(limit - 12 - 8 - 24)}),
         limit - 24, RiffList("LIST", "INFO", {InfoText("INAM", B("in"))}), "in"},
        {"a list past the limit is not seen", Cat({riff, B("data"), size32(limit)}), limit + 20,
         RiffList("LIST", "INFO", {InfoText("INAM", B("out"))}), ""},
        {"a text running over the limit breaks the file off",
         Cat({riff, B("LIST"), size32(0xFFFFFFE0u), B("INFO"), InfoText("INAM", B("T")), B("IART"),
              size32(limit)}),
         0,
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("sparse.mp3"));
        test::WriteFile(path, c.head);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        if (!c.tail.empty()) {
            ASSERT_TRUE(file.seek(static_cast<qint64>(c.at)));
            ASSERT_EQ(
                file.write(reinterpret_cast<const char*>(c.tail.data()), static_cast<qint64>(c.tail.size())),
                static_cast<qint64>(c.tail.size()));
        }
        ASSERT_TRUE(file.resize(static_cast<qint64>(limit) + 4096));
        file.close();
        ReaderFile reader(path);
        const RIFFInfo got = ReadRIFFInfo(reader);
        EXPECT_EQ(got.Title, QString::fromLatin1(c.title));
        EXPECT_EQ(got.Artist, u"");
        EXPECT_LE(reader.BytesRead(), limit + std::size_t{64} * 1024);
    }
}

// The first read of a file takes 4096 bytes: a list whose header ends at or near that edge has its
// type read after its header, and is found all the same.
TEST(RIFFInfo, AListTypeBeyondTheFirstReadIsFound) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("edge.mp3"));
    for (const std::size_t listAt : {4080u, 4084u, 4086u, 4088u, 4090u, 4092u, 4096u}) {
        SCOPED_TRACE(listAt);
        const Bytes junk = RiffChunk("JUNK", Bytes(listAt - 12 - 8));
        const Bytes list = RiffList("LIST", "INFO", {InfoText("INAM", B("Song"))});
        const Bytes form = Cat({B("RMP3"), junk, list});
        Bytes riff = Cat({B("RIFF"), Hex({0, 0, 0, 0}), form});
        const auto size = static_cast<std::uint32_t>(form.size());
        for (int i = 0; i < 4; ++i)
            riff[4 + static_cast<std::size_t>(i)] = static_cast<std::byte>(size >> (8 * i));
        test::WriteFile(path, riff);
        EXPECT_EQ(ReadRIFFInfo(path).Title, u"Song");
    }
}

TEST(RIFFInfo, FileThatIsNoRiffOrMissingGivesEmptyTexts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plain.mp3"));
    test::WriteFile(path, Hex({0xFF, 0xFB, 0x90, 0x64}));
    EXPECT_EQ(ReadRIFFInfo(path).Title, u"");
    EXPECT_EQ(ReadRIFFInfo(dir.filePath(QStringLiteral("gone.mp3"))).Artist, u"");
}

}  // namespace
}  // namespace saffrel
