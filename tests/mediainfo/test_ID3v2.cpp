// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediainfo/basID3TAGControl.h"

#include "support/Id3Builder.h"

#include <gtest/gtest.h>

#include "support/QStringPrinter.h"

namespace saffrel {
namespace {

using test::Ascii;
using test::Bytes;
using test::CommentData;
using test::Cp932;
using test::Id3v2Builder;
using test::Join;
using test::Synchsafe;
using test::TextData;
using test::Utf16;
using test::Utf8;

// Taking unsigned values lets the tests write plain numbers without a cast for each byte. A value
// above 255 would keep just its low eight bits.
Bytes Of(std::initializer_list<unsigned> values) {
    Bytes out;
    for (unsigned v : values) out.push_back(static_cast<std::byte>(v));
    return out;
}

// The default byte is neither 00 nor FF, so a skipped frame filled with it looks neither like
// padding nor like the start of an unsynchronised pair.
Bytes Filler(std::size_t count, std::uint8_t value = 0x55) {
    return Bytes(count, static_cast<std::byte>(value));
}

// ---------------------------------------------------------------------------------------------------
// Primitives

TEST(ReadTagBytes, UndoesUnsynchronisationAndCountsTheResult) {
    struct Case {
        const char* what;
        Bytes raw;
        // The count is in bytes after decoding, while the offset moves over stored bytes. The two
        // differ by the number of dropped 00 bytes: FF 00 07 read with count 2 gives FF 07 and
        // moves the offset by 3.
        std::uint64_t count;
        bool unsynchronised;
        Bytes data;
        std::uint64_t offsetAfter;
    };
    // In FF FF 00 00 the first FF has no 00 behind it, the second loses its 00, and the last 00 is
    // data, so three bytes come out of four. A pair that ends the read must be consumed whole, or
    // the next read would start on the leftover 00. Reading past the end still moves the offset by
    // the full count.
    const std::vector<Case> cases = {
        {"plain bytes", Of({1, 2, 3, 4}), 3, false, Of({1, 2, 3}), 3},
        {"FF 00 kept when not unsynchronised", Of({0xFF, 0x00, 7}), 2, false, Of({0xFF, 0x00}), 2},
        {"FF 00 gives FF and moves two", Of({0xFF, 0x00, 7}), 2, true, Of({0xFF, 7}), 3},
        {"pair at the very end is consumed", Of({7, 0xFF, 0x00}), 2, true, Of({7, 0xFF}), 3},
        {"only the 00 right after an FF goes", Of({0xFF, 0xFF, 0x00, 0x00}), 3, true, Of({0xFF, 0xFF, 0x00}),
         4},
        {"FF without 00 stays", Of({0xFF, 0xE0}), 2, true, Of({0xFF, 0xE0}), 2},
        {"past the end reads as zeros", Of({9}), 3, true, Of({9, 0, 0}), 3},
        {"count 0", Of({1}), 0, true, {}, 0},
    };
    for (const Case& c : cases) {
        TagByteSource source(c.raw);
        std::uint64_t offset = 0;
        EXPECT_EQ(ReadTagBytes(source, offset, c.count, c.unsynchronised), c.data) << c.what;
        EXPECT_EQ(offset, c.offsetAfter) << c.what;
    }
}

TEST(ReadTagBytes, LargeCountsGiveNothingButMovePastAllTheirData) {
    const Bytes plain = Filler(5000, 0xFF);
    {
        // 2047 is the largest count that returns data. From 2048 on the result is empty, but the
        // offset moves as if the bytes had been read, so a caller can go straight on to what
        // follows.
        TagByteSource source(plain);
        std::uint64_t offset = 0;
        EXPECT_EQ(ReadTagBytes(source, offset, 2047, false).size(), 2047u);
        offset = 0;
        EXPECT_TRUE(ReadTagBytes(source, offset, 2048, false).empty());
        EXPECT_EQ(offset, 2048u);
    }
    {
        // 3000 bytes of data that were all FF, stored as 6000 bytes.
        const Bytes stored = test::Unsynchronise(Filler(3000, 0xFF));
        TagByteSource source(stored);
        std::uint64_t offset = 0;
        EXPECT_TRUE(ReadTagBytes(source, offset, 3000, true).empty());
        // Moving by the decoded count would stop at 3000, in the middle of the stored data, and
        // the next frame header would be read from there.
        EXPECT_EQ(offset, 6000u);
    }
}

TEST(DecodeFrameText, MovesTheIndexPastEachTextAndItsTerminator) {
    const Bytes data = Join({Of({0}), Cp932(QStringLiteral("一")), Of({0}), Ascii("two")});
    std::size_t index = 0;
    EXPECT_EQ(DecodeFrameText(data, index, kEncodingFromData), QStringLiteral("一"));
    // 4 is the encoding byte, the two bytes of the character and the NUL. The next call passes
    // encoding 0 itself, so no encoding byte is expected before "two".
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(DecodeFrameText(data, index, 0), QStringLiteral("two"));
    // This text has no terminator, so the index stops at the end of the data; one more call there
    // gives an empty string.
    EXPECT_EQ(index, data.size());
    EXPECT_EQ(DecodeFrameText(data, index, 0), QString());

    const Bytes utf16 =
        Join({Utf16(QStringLiteral("ab"), false, true), Of({0, 0}), Utf16(QStringLiteral("c"), true, true)});
    index = 0;
    EXPECT_EQ(DecodeFrameText(utf16, index, 1), QStringLiteral("ab"));
    // 8 is the 2-byte mark, two characters of 2 bytes and the 2-byte terminator. The bytes are FF
    // FE 61 00 62 00 00 00, so a search for two zeros byte by byte would match one byte early, at
    // offset 5. The search has to step in whole units.
    EXPECT_EQ(index, 8u);
    // The second text is big-endian after a little-endian one: byte order comes from the mark of
    // the text being read and is not carried over from the text before.
    EXPECT_EQ(DecodeFrameText(utf16, index, 1), QStringLiteral("c"));

    // Encodings this version does not know leave the index where it was.
    index = 1;
    // The last argument is the major version. Encoding 3 is UTF-8, which belongs to version 2.4,
    // so with version 3 it is treated like an unknown number.
    EXPECT_EQ(DecodeFrameText(data, index, 3, 3), QString());
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(DecodeFrameText(data, index, 7, 4), QString());
    EXPECT_EQ(index, 1u);

    // Index 10 lies outside the two bytes, so not even the encoding byte can be fetched. The
    // result is empty and nothing is read out of bounds.
    std::size_t outside = 10;
    EXPECT_EQ(DecodeFrameText(Of({0, 0x41}), outside, kEncodingFromData), QString());
}

// ---------------------------------------------------------------------------------------------------
// Versions 2.2 and 2.3

struct EncodingCase {
    const char* what;
    // The frame's content from the encoding byte on, without the frame header, which the builder
    // adds.
    Bytes frameData;
    QString title;
};

TEST(ParseID3v2Tag, Version3TextEncodings) {
    const QString japanese = QStringLiteral("白い夏と緑の自転車");
    // With encoding 1 the first mark sets the byte order. Further marks directly after it are
    // dropped, but one between two characters is kept as text. An odd byte at the end cannot form
    // a unit and is ignored.
    const std::vector<EncodingCase> cases = {
        {"CP932", TextData(0, Cp932(japanese)), japanese},
        {"CP932 without terminator", TextData(0, Cp932(japanese), false), japanese},
        {"half-width katakana", TextData(0, Cp932(QStringLiteral("ｶﾞｯｺｳ"))), QStringLiteral("ｶﾞｯｺｳ")},
        {"UTF-16 little-endian", TextData(1, Utf16(japanese, false, true)), japanese},
        {"UTF-16 big-endian", TextData(1, Utf16(japanese, true, true)), japanese},
        {"UTF-16 without terminator", TextData(1, Utf16(QStringLiteral("ab"), false, true), false),
         QStringLiteral("ab")},
        {"UTF-16 odd byte dropped",
         Join({TextData(1, Utf16(QStringLiteral("ab"), true, true), false), Of({0x41})}),
         QStringLiteral("ab")},
        {"UTF-16 surrogate pair", TextData(1, Utf16(QStringLiteral("𠮷野家"), false, true)),
         QStringLiteral("𠮷野家")},
        {"UTF-16 mark only", TextData(1, Utf16(QString(), false, true)), QString()},
        {"UTF-16 little-endian, a second mark", TextData(1, Utf16(QChar(0xFEFF) + japanese, false, true)),
         japanese},
        {"UTF-16 big-endian, two more marks",
         TextData(1, Utf16(QString(2, QChar(0xFEFF)) + japanese, true, true)), japanese},
        {"UTF-16 mark inside the text stays", TextData(1, Utf16(QStringLiteral("a\uFEFFb"), false, true)),
         QStringLiteral("a\uFEFFb")},
        {"encoding 2 is not read in 2.3", TextData(2, Utf16(QStringLiteral("x"), true, false)), QString()},
        {"encoding 3 is not read in 2.3", TextData(3, Utf8(QStringLiteral("x"))), QString()},
        {"encoding byte only", Of({0}), QString()},
        {"empty data", {}, QString()},
    };
    for (const EncodingCase& c : cases) {
        // The artist frame behind the title shows that the walk goes on by the frame's size,
        // however much of the text could be decoded. This includes the empty case, where a frame
        // of size 0 must not be taken for the end of the tag.
        const Bytes tag =
            Id3v2Builder(3).Frame("TIT2", c.frameData).Text("TPE1", 0, Ascii("after")).Padding(20).Build();
        const ID3v2Tag parsed = ParseID3v2Tag(tag);
        EXPECT_EQ(parsed.Title, c.title) << c.what;
        EXPECT_EQ(parsed.Artist, QStringLiteral("after")) << c.what;
    }
}

TEST(ParseID3v2Tag, Version3FillsEveryFieldFromItsFrame) {
    // PRIV stands between known frames and TXXX behind them, so unknown ids have to be stepped
    // over without ending the walk or changing a field. TPE1 is UTF-16 among CP932 frames because
    // the encoding is chosen frame by frame.
    const Bytes tag = Id3v2Builder(3)
                          .Text("TIT1", 0, Ascii("group"))
                          .Text("TIT2", 0, Cp932(QStringLiteral("題名")))
                          .Text("TIT3", 0, Ascii("sub"))
                          .Frame("PRIV", Ascii("owner-data"))
                          .Text("TPE1", 1, Utf16(QStringLiteral("歌手"), false, true))
                          .Text("TPE2", 0, Ascii("band"))
                          .Text("TPE3", 0, Ascii("conductor"))
                          .Text("TPE4", 0, Ascii("remixer"))
                          .Text("TALB", 0, Ascii("album"))
                          .Text("TYER", 0, Ascii("1987"))
                          .Frame("COMM", CommentData(0, Ascii("desc"), Cp932(QStringLiteral("感想"))))
                          .Text("TRCK", 0, Ascii("3/12"))
                          .Text("TCON", 0, Ascii("(17)Rock"))
                          .Text("TXXX", 0, Ascii("ignored"))
                          .Padding(64)
                          .Build();
    const ID3v2Tag t = ParseID3v2Tag(tag);
    EXPECT_EQ(t.MajorVersion, 3);
    EXPECT_EQ(t.Revision, 0);
    EXPECT_FALSE(t.Unsynchronised);
    EXPECT_FALSE(t.HasExtendedHeader);
    // The tag size leaves out the 10-byte tag header but includes the padding.
    EXPECT_EQ(t.TagSize, tag.size() - 10);
    EXPECT_EQ(t.ContentGroup, QStringLiteral("group"));
    EXPECT_EQ(t.Title, QStringLiteral("題名"));
    EXPECT_EQ(t.Subtitle, QStringLiteral("sub"));
    EXPECT_EQ(t.Artist, QStringLiteral("歌手"));
    EXPECT_EQ(t.Band, QStringLiteral("band"));
    EXPECT_EQ(t.Conductor, QStringLiteral("conductor"));
    EXPECT_EQ(t.Remixer, QStringLiteral("remixer"));
    EXPECT_EQ(t.Album, QStringLiteral("album"));
    EXPECT_EQ(t.Year, 1987);
    EXPECT_EQ(t.CommentDescription, QStringLiteral("desc"));
    EXPECT_EQ(t.Comment, QStringLiteral("感想"));
    // Track and genre stay as the text in the frame: "3/12" is not split and "(17)" is not looked
    // up. The year is converted to a number.
    EXPECT_EQ(t.Track, QStringLiteral("3/12"));
    EXPECT_EQ(t.Genre, QStringLiteral("(17)Rock"));
}

TEST(ParseID3v2Tag, Version2UsesThreeByteIdsAndSizes) {
    // The 300-byte picture has the size 00 01 2C, so the skip comes out right only if more than
    // the lowest size byte is used. In the comment frame the two texts have opposite byte orders,
    // and each must follow its own mark.
    const Bytes tag = Id3v2Builder(2)
                          .Text("TT2", 0, Cp932(QStringLiteral("曲")))
                          .Frame("PIC", Filler(300))
                          .Text("TP1", 1, Utf16(QStringLiteral("人"), true, true))
                          .Text("TAL", 0, Ascii("LP"))
                          .Text("TYE", 0, Ascii("1970"))
                          .Frame("COM", CommentData(1, Utf16(QStringLiteral("d"), false, true),
                                                    Utf16(QStringLiteral("c"), true, true)))
                          .Text("TRK", 0, Ascii("1"))
                          .Text("TCO", 0, Ascii("Pop"))
                          .Text("TIT2", 0, Ascii("not a 2.2 frame"))
                          .Padding(10)
                          .Build();
    const ID3v2Tag t = ParseID3v2Tag(tag);
    EXPECT_EQ(t.MajorVersion, 2);
    // The four-letter TIT2 comes last, and a later title would replace an earlier one, so this
    // also shows that the id was not taken for a title.
    EXPECT_EQ(t.Title, QStringLiteral("曲"));
    EXPECT_EQ(t.Artist, QStringLiteral("人"));
    EXPECT_EQ(t.Album, QStringLiteral("LP"));
    EXPECT_EQ(t.Year, 1970);
    EXPECT_EQ(t.CommentDescription, QStringLiteral("d"));
    EXPECT_EQ(t.Comment, QStringLiteral("c"));
    EXPECT_EQ(t.Track, QStringLiteral("1"));
    EXPECT_EQ(t.Genre, QStringLiteral("Pop"));
}

TEST(ParseID3v2Tag, OtherVersionsWalkTheThreeByteLayout) {
    for (std::uint8_t version : {0, 1, 5, 255}) {
        Bytes tag = Id3v2Builder(2).Text("TT2", 0, Ascii("title")).Text("TIT2", 0, Ascii("no")).Build();
        // Byte 3 of the tag header is the major version. It is changed after building so that the
        // frames keep their 2.2 layout under a number that is neither 2, 3 nor 4.
        tag[3] = static_cast<std::byte>(version);
        const ID3v2Tag parsed = ParseID3v2Tag(tag);
        EXPECT_EQ(parsed.MajorVersion, version);
        EXPECT_EQ(parsed.Title, QStringLiteral("title")) << int(version);
    }
}

TEST(ParseID3v2Tag, LastOccurrenceWinsAndALargeOneLeavesTheFieldEmpty) {
    const ID3v2Tag twice = ParseID3v2Tag(
        Id3v2Builder(3).Text("TIT2", 0, Ascii("first")).Text("TIT2", 0, Ascii("second")).Build());
    EXPECT_EQ(twice.Title, QStringLiteral("second"));

    const ID3v2Tag large = ParseID3v2Tag(Id3v2Builder(3)
                                             .Text("TIT2", 0, Ascii("first"))
                                             .Frame("TIT2", TextData(0, Filler(2100)))
                                             .Text("TPE1", 0, Ascii("after"))
                                             .Build());
    // The second TIT2 is over the 2047-byte limit. It still counts as the last occurrence and
    // clears "first"; keeping the earlier text would show a title that the tag had replaced.
    EXPECT_EQ(large.Title, QString());
    EXPECT_EQ(large.Artist, QStringLiteral("after"));
}

TEST(ParseID3v2Tag, FramesOfUpTo2047BytesAreReadAndLargerOnesSkippedWhole) {
    struct Case {
        std::uint8_t version;
        std::size_t dataSize;
        bool titleRead;
    };
    // The pairs 2047 and 2048 pin the limit on both sides for the three versions. 70000 needs a
    // third size byte, in plain form as well as in synchsafe form.
    const std::vector<Case> cases = {
        {2, 2047, true}, {2, 2048, false}, {3, 2047, true},   {3, 2048, false},
        {4, 2047, true}, {4, 2048, false}, {3, 70000, false}, {4, 70000, false},
    };
    for (const Case& c : cases) {
        // One byte less than the frame size, because the encoding byte takes the first place and
        // the text is written without a terminator.
        const QString longTitle(static_cast<qsizetype>(c.dataSize - 1), QLatin1Char('a'));
        const char* title = c.version == 2 ? "TT2" : "TIT2";
        const char* artist = c.version == 2 ? "TP1" : "TPE1";
        const char* picture = c.version == 2 ? "PIC" : "APIC";
        // The picture holds the letter A throughout. A skip that stopped short would find AAAA or
        // AAA where a frame id belongs, not padding, and the title and artist behind it would be
        // lost.
        const Bytes tag = Id3v2Builder(c.version)
                              .Frame(picture, Filler(c.dataSize, 0x41))
                              .Frame(title, TextData(0, Ascii(longTitle.toStdString()), false))
                              .Text(artist, 0, Ascii("after"))
                              .Padding(16)
                              .Build();
        const ID3v2Tag t = ParseID3v2Tag(tag);
        EXPECT_EQ(t.Title, c.titleRead ? longTitle : QString()) << int(c.version) << " " << c.dataSize;
        EXPECT_EQ(t.Artist, QStringLiteral("after")) << int(c.version) << " " << c.dataSize;
    }
}

TEST(ParseID3v2Tag, TagWideUnsynchronisationInVersion3) {
    // The size bytes of a 255-byte frame, the FF of a UTF-16 mark and an FF inside a large picture
    // all get a 00 after them; sizes count the bytes without those.
    Bytes picture = Filler(3000, 0xFF);
    const QString longArtist(127, QChar(u'ｱ'));
    // In little-endian UTF-16 the character ÿ is itself FF 00. It is stored as FF 00 00 and must
    // come back as FF 00: dropping both zeros, or undoing the step twice, would shift the units
    // after it. The picture's 3000 bytes take 6000 in the tag, so the skip has to count decoded
    // bytes.
    const Bytes tag = Id3v2Builder(3)
                          .Unsynchronised()
                          .Text("TIT2", 1, Utf16(QStringLiteral("ÿ題"), false, true))
                          .Frame("APIC", picture)
                          .Frame("TPE1", TextData(0, Cp932(longArtist + longArtist)))
                          .Text("TALB", 0, Ascii("album"))
                          .Padding(8)
                          .Build();
    const ID3v2Tag t = ParseID3v2Tag(tag);
    EXPECT_TRUE(t.Unsynchronised);
    EXPECT_EQ(t.Title, QStringLiteral("ÿ題"));
    EXPECT_EQ(t.Artist, longArtist + longArtist);
    EXPECT_EQ(t.Album, QStringLiteral("album"));
}

TEST(ParseID3v2Tag, Version3CompressionEndsTheWalk) {
    // Flag 80 marks a compressed frame, whose data begins with a 4-byte size. The walk stops
    // there, so the album stays empty although its frame is intact, while the title read before it
    // is kept.
    const ID3v2Tag t = ParseID3v2Tag(Id3v2Builder(3)
                                         .Text("TIT2", 0, Ascii("before"))
                                         .Frame("TPE1", Join({Of({0, 0, 0, 9}), Ascii("zlib")}), 0x80)
                                         .Text("TALB", 0, Ascii("after"))
                                         .Build());
    EXPECT_EQ(t.Title, QStringLiteral("before"));
    EXPECT_EQ(t.Artist, QString());
    EXPECT_EQ(t.Album, QString());
}

TEST(ParseID3v2Tag, Version3EncryptionAndGroupBytesPrecedeTheData) {
    struct Case {
        std::uint8_t flags;
        Bytes extra;
    };
    // Flag 40 adds one encryption byte and flag 20 one group byte, both counted in the frame size.
    // With 60 the encryption byte comes first. Left in place, 80 or 07 would be taken for the text
    // encoding and the title would be empty.
    const std::vector<Case> cases = {{0x40, Of({0x80})}, {0x20, Of({0x07})}, {0x60, Of({0x80, 0x07})}};
    for (const Case& c : cases) {
        const ID3v2Tag t =
            ParseID3v2Tag(Id3v2Builder(3)
                              .Frame("TIT2", Join({c.extra, TextData(0, Ascii("text"))}), c.flags)
                              .Text("TPE1", 0, Ascii("next"))
                              .Build());
        // The text behind the encryption byte is stored in the clear here, and the parser is
        // expected to read it as it stands.
        EXPECT_EQ(t.Title, QStringLiteral("text")) << int(c.flags);
        EXPECT_EQ(t.Artist, QStringLiteral("next")) << int(c.flags);
    }
}

TEST(ParseID3v2Tag, Version3ExtendedHeader) {
    // The CRC 00 00 01 05 sums to 1 * 128 + 5 with whole bytes.
    const ID3v2Tag crc = ParseID3v2Tag(Id3v2Builder(3)
                                           .ExtendedHeader(test::ExtendedHeader3(0, 0x00000105))
                                           .Text("TIT2", 0, Ascii("title"))
                                           .Text("TPE1", 0, Ascii("artist"))
                                           .Padding(30)
                                           .Build());
    EXPECT_TRUE(crc.HasExtendedHeader);
    EXPECT_TRUE(crc.HasCRC);
    EXPECT_EQ(crc.CRC, 133u);
    EXPECT_EQ(crc.Title, QStringLiteral("title"));
    EXPECT_EQ(crc.Artist, QStringLiteral("artist"));

    const ID3v2Tag noCrc = ParseID3v2Tag(Id3v2Builder(3)
                                             .ExtendedHeader(test::ExtendedHeader3(0, std::nullopt))
                                             .Text("TIT2", 0, Ascii("title"))
                                             .Build());
    EXPECT_FALSE(noCrc.HasCRC);
    // Without a CRC the field stays 0, so HasCRC is needed to tell a missing CRC from one whose
    // value is 0.
    EXPECT_EQ(noCrc.CRC, 0u);
    EXPECT_EQ(noCrc.Title, QStringLiteral("title"));

    // The padding size shortens the walk: with padding as large as the tag only the first frame is read.
    const ID3v2Tag padded = ParseID3v2Tag(Id3v2Builder(3)
                                              .ExtendedHeader(test::ExtendedHeader3(0x100, std::nullopt))
                                              .Text("TIT2", 0, Ascii("title"))
                                              .Text("TPE1", 0, Ascii("artist"))
                                              .Build());
    EXPECT_EQ(padded.Title, QStringLiteral("title"));
    EXPECT_EQ(padded.Artist, QString());

    // The extended header is read through the unsynchronisation too.
    const ID3v2Tag unsynchronised = ParseID3v2Tag(Id3v2Builder(3)
                                                      .Unsynchronised()
                                                      .ExtendedHeader(test::ExtendedHeader3(0, 0x0000FFFF))
                                                      .Text("TIT2", 0, Ascii("title"))
                                                      .Build());
    // The CRC bytes 00 00 FF FF are stored as 00 00 FF 00 FF 00. Reading them raw would give 255 *
    // 128 = 32640 instead of 32895, and the first frame would be looked for two bytes too early.
    EXPECT_EQ(unsynchronised.CRC, 0xFFu * 128 + 0xFF);
    EXPECT_EQ(unsynchronised.Title, QStringLiteral("title"));

    // Version 2.2 has no extended header: its flag bit is only reported.
    const ID3v2Tag v2 = ParseID3v2Tag(Id3v2Builder(2).ExtendedHeader({}).Text("TT2", 0, Ascii("t")).Build());
    EXPECT_TRUE(v2.HasExtendedHeader);
    EXPECT_FALSE(v2.HasCRC);
    // The frames begin directly behind the 10-byte tag header. Skipping an extended header because
    // of the flag would lose this title.
    EXPECT_EQ(v2.Title, QStringLiteral("t"));
}

TEST(ParseID3v2Tag, WalkStopsAtPaddingAndAtTheDeclaredEnd) {
    // The second frame is well formed and lies inside the declared size, so it is the zeros in
    // place of a frame id that end the walk, not the tag size.
    const Bytes afterPadding =
        Id3v2Builder(3).Text("TIT2", 0, Ascii("title")).Padding(12).Text("TPE1", 0, Ascii("hidden")).Build();
    const ID3v2Tag padded = ParseID3v2Tag(afterPadding);
    EXPECT_EQ(padded.Title, QStringLiteral("title"));
    EXPECT_EQ(padded.Artist, QString());

    // A tag that declares less than it holds: the first frame is still read, the rest is not.
    const ID3v2Tag shortTag = ParseID3v2Tag(Id3v2Builder(3)
                                                .DeclaredTagSize(4)
                                                .Text("TIT2", 0, Ascii("title"))
                                                .Text("TPE1", 0, Ascii("artist"))
                                                .Build());
    // The reported size is the declared one, even where the frames need more room. The check
    // against it comes after a frame has been read, which is why the title survives a size of 4.
    EXPECT_EQ(shortTag.TagSize, 4u);
    EXPECT_EQ(shortTag.Title, QStringLiteral("title"));
    EXPECT_EQ(shortTag.Artist, QString());
}

TEST(ParseID3v2Tag, TruncatedAndOversizedTagsGiveWhatIsThere) {
    // The declared size is far larger than the data, so the end of the data has to stop the walk.
    // TagSize still reports the declared 100000.
    const Bytes full = Id3v2Builder(3)
                           .Text("TIT2", 0, Ascii("complete"))
                           .Text("TPE1", 0, Ascii("cut short here"))
                           .DeclaredTagSize(100000)
                           .Build();
    const ID3v2Tag whole = ParseID3v2Tag(full);
    EXPECT_EQ(whole.TagSize, 100000u);
    EXPECT_EQ(whole.Title, QStringLiteral("complete"));
    EXPECT_EQ(whole.Artist, QStringLiteral("cut short here"));

    // The loop runs from no bytes at all to the full tag, so the cut falls once at each position
    // in the tag header, the frame headers and the texts.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        const ID3v2Tag t = ParseID3v2Tag(std::span(full).first(cut));
        // 29 is the 10-byte tag header, the 10-byte frame header, the encoding byte and the 8
        // letters of "complete"; the terminator is not needed. Below that the title may be partial
        // and is not checked.
        if (cut >= 29) {
            EXPECT_EQ(t.Title, QStringLiteral("complete")) << cut;
        }
        // A cut inside the artist may leave its first letters or nothing. An empty string passes
        // too, since it is a prefix of any text.
        EXPECT_TRUE(QStringLiteral("cut short here").startsWith(t.Artist)) << cut;
    }
}

TEST(ParseID3v2Tag, HostileSizesEndQuickly) {
    // A declared frame size of 4 GiB under unsynchronisation must not be counted byte by byte.
    const ID3v2Tag huge = ParseID3v2Tag(Id3v2Builder(3)
                                            .Unsynchronised()
                                            .Text("TIT2", 0, Ascii("t"))
                                            .FrameWithSize("APIC", Filler(10, 0xFF), 0xFFFFFFFF)
                                            .DeclaredTagSize(0x0FFFFFFF)
                                            .Build());
    EXPECT_EQ(huge.Title, QStringLiteral("t"));
    // Encryption and grouping bytes on a frame of size 0 leave a negative size: nothing is read.
    const ID3v2Tag negative = ParseID3v2Tag(
        Id3v2Builder(3).FrameWithSize("TIT2", Of({1, 2}), 0, 0x60).Text("TPE1", 0, Ascii("a")).Build());
    EXPECT_EQ(negative.Title, QString());
}

// ---------------------------------------------------------------------------------------------------
// Version 2.4

TEST(ParseID3v2Tag, Version4TextEncodingsAndValueLists) {
    const QString japanese = QStringLiteral("赤い髪と黒いギター");
    // Encoding 2 is big-endian without a mark and encoding 3 is UTF-8. Marks at the start are
    // dropped in both, although neither needs one. A zero character separates the values of a
    // list, and the first value is the one kept; the rest must not leak into the field or into the
    // next frame.
    const std::vector<EncodingCase> cases = {
        {"CP932", TextData(0, Cp932(japanese)), japanese},
        {"UTF-16 with mark", TextData(1, Utf16(japanese, false, true)), japanese},
        {"UTF-16BE without mark", TextData(2, Utf16(japanese, true, false)), japanese},
        {"UTF-16 with a second mark", TextData(1, Utf16(QChar(0xFEFF) + japanese, true, true)), japanese},
        {"UTF-16BE with a mark after all", TextData(2, Utf16(QChar(0xFEFF) + japanese, true, false)),
         japanese},
        {"UTF-8 with two marks",
         TextData(3, Join({Utf8(QString(QChar(0xFEFF))), Utf8(QChar(0xFEFF) + japanese)})), japanese},
        {"UTF-16BE unterminated", TextData(2, Utf16(QStringLiteral("ab"), true, false), false),
         QStringLiteral("ab")},
        {"UTF-8", TextData(3, Utf8(japanese)), japanese},
        {"UTF-8 unterminated", TextData(3, Utf8(japanese), false), japanese},
        {"first of several CP932 values", TextData(0, Join({Ascii("one"), Of({0}), Ascii("two")})),
         QStringLiteral("one")},
        {"first of several UTF-8 values",
         TextData(3, Join({Utf8(QStringLiteral("一")), Of({0}), Utf8(QStringLiteral("二"))})),
         QStringLiteral("一")},
        {"first of several UTF-16 values",
         TextData(1, Join({Utf16(QStringLiteral("x"), false, true), Of({0, 0}),
                           Utf16(QStringLiteral("y"), false, true)})),
         QStringLiteral("x")},
        {"unknown encoding", TextData(4, Ascii("x")), QString()},
    };
    for (const EncodingCase& c : cases) {
        const ID3v2Tag t =
            ParseID3v2Tag(Id3v2Builder(4).Frame("TIT2", c.frameData).Text("TPE1", 3, Ascii("next")).Build());
        EXPECT_EQ(t.Title, c.title) << c.what;
        EXPECT_EQ(t.Artist, QStringLiteral("next")) << c.what;
    }
}

TEST(ParseID3v2Tag, Version4FrameSizesAreSynchsafeWithAFallbackToPlainOnes) {
    // 200 bytes: synchsafe 00 00 01 48, plain 00 00 00 C8.
    const QString title(199, QLatin1Char('t'));
    // The same frames are written with both size forms. Read as synchsafe, the plain 00 00 00 C8
    // would give 72, which ends inside the title, so the parser has to notice that no frame
    // follows there and take 200 instead.
    for (bool plain : {false, true}) {
        const ID3v2Tag t = ParseID3v2Tag(Id3v2Builder(4)
                                             .PlainFrameSizes(plain)
                                             .Frame("TIT2", TextData(0, Ascii(title.toStdString()), false))
                                             .Text("TPE1", 0, Ascii("artist"))
                                             .Frame("TALB", TextData(0, Ascii(std::string(300, 'b')), false))
                                             .Padding(plain ? 0 : 40)
                                             .Build());
        EXPECT_EQ(t.Title, title) << plain;
        // This frame is shorter than 128 bytes, where both size forms are the same, so it shows
        // that the title's size was chosen correctly.
        EXPECT_EQ(t.Artist, QStringLiteral("artist")) << plain;
        // The album frame has 301 bytes: 00 00 02 2D as synchsafe, 00 00 01 2D as plain. The plain
        // form has no high bit to give it away, and read as synchsafe it means 173, in the middle
        // of the letters. In that round no padding follows, so the choice must also work for a
        // frame that ends where the tag ends.
        EXPECT_EQ(t.Album, QString(300, QLatin1Char('b'))) << plain;
    }
}

TEST(ParseID3v2Tag, Version4PlainSizeWinsOverZerosInsideTheFrame) {
    // Plain size 200 (00 00 00 C8) read as synchsafe is 72; the data holds zeros there, as UTF-16
    // text and pictures often do, while the plain size lands on the next frame id.
    Bytes data = Filler(200, 0x41);
    // The zeros cover offset 72, where the synchsafe reading would land. They look like padding
    // there, so accepting padding as proof of the synchsafe size would end the walk and lose the
    // title.
    std::fill(data.begin() + 60, data.begin() + 90, std::byte{0});
    const ID3v2Tag t = ParseID3v2Tag(
        Id3v2Builder(4).PlainFrameSizes().Frame("PRIV", data).Text("TIT2", 0, Ascii("title")).Build());
    EXPECT_EQ(t.Title, QStringLiteral("title"));
}

TEST(ParseID3v2Tag, Version4YearComesFromTdrcUnlessThereIsATyer) {
    EXPECT_EQ(ParseID3v2Tag(Id3v2Builder(4).Text("TDRC", 0, Ascii("2004-05-06T10:00")).Build()).Year, 2004);
    // Both orders are tested because TYER wins by its id and not by its position, unlike two
    // frames with the same id, where the later one counts.
    EXPECT_EQ(
        ParseID3v2Tag(Id3v2Builder(4).Text("TDRC", 3, Ascii("1999")).Text("TYER", 0, Ascii("2001")).Build())
            .Year,
        2001);
    EXPECT_EQ(
        ParseID3v2Tag(Id3v2Builder(4).Text("TYER", 0, Ascii("2001")).Text("TDRC", 0, Ascii("1999")).Build())
            .Year,
        2001);
    // TDRC is a 2.4 frame only.
    EXPECT_EQ(ParseID3v2Tag(Id3v2Builder(3).Text("TDRC", 0, Ascii("1999")).Build()).Year, 0);
}

TEST(ParseID3v2Tag, Version4ExtendedHeader) {
    // size 12 (counting itself), one flag byte, CRC flag, length 5, five synchsafe bytes.
    const Bytes withCrc = Join({Synchsafe(12), Of({1, 0x20, 5}), Of({0x0F, 0x7F, 0x7F, 0x7F, 0x7F})});
    const ID3v2Tag crc =
        ParseID3v2Tag(Id3v2Builder(4).ExtendedHeader(withCrc).Text("TIT2", 3, Ascii("t")).Build());
    EXPECT_TRUE(crc.HasExtendedHeader);
    EXPECT_TRUE(crc.HasCRC);
    // Five synchsafe bytes carry 35 bits, of which the CRC uses 32. 0F shifted by 28 gives
    // F0000000, and the four 7F bytes fill the lower 28 bits.
    EXPECT_EQ(crc.CRC, 0xFFFFFFFFu);
    EXPECT_EQ(crc.Title, QStringLiteral("t"));

    // Update flag (no data) before the CRC, restrictions after it.
    const Bytes all = Join({Synchsafe(15), Of({1, 0x70, 0, 5}), Of({0, 0, 0, 0x02, 0x01}), Of({1, 0x00})});
    // Each flag that is set has a length byte and then its data, in the order update, CRC,
    // restrictions. The update flag's length of 0 has to be stepped over, or it would be taken for
    // the CRC's length.
    const ID3v2Tag flags =
        ParseID3v2Tag(Id3v2Builder(4).ExtendedHeader(all).Text("TIT2", 3, Ascii("t")).Build());
    EXPECT_TRUE(flags.HasCRC);
    // The last two CRC bytes 02 01 give 2 * 128 + 1 = 257, which is 0x101.
    EXPECT_EQ(flags.CRC, 0x101u);
    EXPECT_EQ(flags.Title, QStringLiteral("t"));

    // 6 is the smallest complete header: four size bytes, the count of flag bytes and one flag
    // byte with nothing set. The first frame starts directly after it.
    const Bytes none = Join({Synchsafe(6), Of({1, 0x00})});
    const ID3v2Tag plain =
        ParseID3v2Tag(Id3v2Builder(4).ExtendedHeader(none).Text("TIT2", 3, Ascii("t")).Build());
    EXPECT_FALSE(plain.HasCRC);
    EXPECT_EQ(plain.Title, QStringLiteral("t"));
}

TEST(ParseID3v2Tag, Version4FrameFlags) {
    struct Case {
        const char* what;
        std::uint8_t flags;
        Bytes data;
    };
    // Losing the 00 of ÿ would shift the units behind it, so getting "ÿx" back shows that a
    // stuffed 00 was removed and a real one kept.
    const Bytes text = TextData(1, Utf16(QStringLiteral("ÿx"), false, true));  // FF FE mark, FF in "ÿ"
    // With all flags set the extra fields come in the order group, encryption, data length, and
    // then the text. The 9 is the encoding byte, the mark, two characters and the terminator: 1 +
    // 2 + 4 + 2.
    const std::vector<Case> cases = {
        {"group byte", 0x40, Join({Of({0x05}), text})},
        {"encryption byte", 0x04, Join({Of({0x01}), text})},
        {"data length", 0x01, Join({Synchsafe(static_cast<std::uint32_t>(text.size())), text})},
        {"unsynchronised", 0x02, text},
        {"all of them, in their order", 0x47, Join({Of({0xFF}), Of({0x01}), Synchsafe(9), text})},
    };
    for (const Case& c : cases) {
        const ID3v2Tag t = ParseID3v2Tag(
            Id3v2Builder(4).Frame("TIT2", c.data, c.flags).Text("TPE1", 0, Ascii("next")).Build());
        EXPECT_EQ(t.Title, QStringLiteral("ÿx")) << c.what;
        EXPECT_EQ(t.Artist, QStringLiteral("next")) << c.what;
    }
    // Flags 09 combine compression with a data length. As in 2.3, a compressed frame ends the
    // walk: what came before is kept, and the album behind it is not read.
    const ID3v2Tag compressed = ParseID3v2Tag(Id3v2Builder(4)
                                                  .Text("TIT2", 0, Ascii("kept"))
                                                  .Frame("TPE1", Join({Synchsafe(4), Ascii("zlib")}), 0x09)
                                                  .Text("TALB", 0, Ascii("never"))
                                                  .Build());
    EXPECT_EQ(compressed.Title, QStringLiteral("kept"));
    EXPECT_EQ(compressed.Artist, QString());
    EXPECT_EQ(compressed.Album, QString());
}

TEST(ParseID3v2Tag, Version4TagWideUnsynchronisationCoversFrameDataOnly) {
    // The bytes of a synchsafe size stay below 80 and cannot be FF, so unlike in 2.3 the sizes
    // need no added 00. The picture is over the read limit and full of FF, so the artist is found
    // only if the skip ends exactly behind the stuffed data.
    const ID3v2Tag t = ParseID3v2Tag(Id3v2Builder(4)
                                         .Unsynchronised()
                                         .Text("TIT2", 1, Utf16(QStringLiteral("ÿ"), false, true))
                                         .Frame("APIC", Filler(3000, 0xFF))
                                         .Text("TPE1", 0, Ascii("after"))
                                         .Build());
    EXPECT_TRUE(t.Unsynchronised);
    EXPECT_EQ(t.Title, QStringLiteral("ÿ"));
    EXPECT_EQ(t.Artist, QStringLiteral("after"));
}

TEST(ParseID3v2Tag, Version4CommentFrame) {
    // One encoding byte serves both texts. The description ends at its single 00, as UTF-8 needs
    // no two-byte terminator, and the comment starts directly behind it.
    const ID3v2Tag t = ParseID3v2Tag(
        Id3v2Builder(4)
            .Frame("COMM", CommentData(3, Utf8(QStringLiteral("説明")), Utf8(QStringLiteral("本文"))))
            .Build());
    EXPECT_EQ(t.CommentDescription, QStringLiteral("説明"));
    EXPECT_EQ(t.Comment, QStringLiteral("本文"));
}

}  // namespace
}  // namespace saffrel
