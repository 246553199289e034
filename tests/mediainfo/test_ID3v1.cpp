// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediainfo/basID3TAGControl.h"

#include "support/Id3Builder.h"

#include <gtest/gtest.h>

#include "support/QStringPrinter.h"

namespace saffrel {
namespace {

using test::Ascii;
using test::Bytes;
using test::Cp932;
using test::Id3v1Fields;
using test::Id3v1Trailer;

// The title mixes both widths of code page 932: four two-byte characters and five one-byte
// half-width katakana, 13 bytes in a 30-byte field. The comment takes 8 bytes, which leaves the
// last two bytes of its field free for the track number.
TEST(ParseID3v1Tag, ReadsEveryFieldAsCodePage932) {
    const Bytes trailer = Id3v1Trailer({.title = Cp932(QStringLiteral("夜明けのｽｷｬｯﾄ")),
                                        .artist = Cp932(QStringLiteral("歌手")),
                                        .album = Ascii("Album"),
                                        .year = Ascii("2004"),
                                        .comment = Cp932(QStringLiteral("コメント")),
                                        .track = 7,
                                        .genre = 17});
    const ID3v1Tag tag = ParseID3v1Tag(trailer);
    EXPECT_EQ(tag.Title, QStringLiteral("夜明けのｽｷｬｯﾄ"));
    EXPECT_EQ(tag.Artist, QStringLiteral("歌手"));
    EXPECT_EQ(tag.Album, QStringLiteral("Album"));
    EXPECT_EQ(tag.Year, 2004);
    EXPECT_EQ(tag.Comment, QStringLiteral("コメント"));
    EXPECT_EQ(tag.HasTrack, 1);
    EXPECT_EQ(tag.Track, 7);
    EXPECT_EQ(tag.Genre, 17);
}

TEST(ParseID3v1Tag, FieldsEndAtTheirFirstNulOrTheirWidth) {
    Bytes trailer = Id3v1Trailer({.title = Ascii(std::string(30, 'T')), .artist = Ascii("ab")});
    // Offset 33 is the artist field, after the 3-byte mark and the 30-byte title, so the field now
    // reads a, b, 00, x. Trimming NULs from the right end would keep the x; stopping at the first
    // one gives "ab".
    trailer[33 + 3] = std::byte{'x'};  // garbage after the artist's NUL
    const ID3v1Tag tag = ParseID3v1Tag(trailer);
    // No NUL ends this title, so the field width has to stop it before the artist's bytes.
    EXPECT_EQ(tag.Title, QString(30, QLatin1Char('T')));
    EXPECT_EQ(tag.Artist, QStringLiteral("ab"));
    EXPECT_EQ(tag.Album, QString());
}

// The 1.1 form is recognised from the length in bytes of the comment before its first NUL.
TEST(ParseID3v1Tag, TrackNumberOnlyWhenTheCommentLeavesRoomForIt) {
    struct Case {
        const char* what;
        Bytes comment;  // all 30 bytes of the field
        std::int16_t hasTrack;
        std::int16_t track;
    };
    // The last two bytes are written after the text and replace whatever it put there. Text longer
    // than 30 bytes would run past the buffer.
    auto field = [](const Bytes& text, std::uint8_t at28, std::uint8_t at29) {
        Bytes out(30, std::byte{0});
        std::copy(text.begin(), text.end(), out.begin());
        out[28] = static_cast<std::byte>(at28);
        out[29] = static_cast<std::byte>(at29);
        return out;
    };
    // Up to 28 bytes of text leave byte 28 as the NUL and byte 29 as the track; 29 or 30 bytes do
    // not. The limit counts bytes, not characters: 15 two-byte characters look short but fill all
    // 30 bytes.
    const std::vector<Case> cases = {
        {"28 bytes, 0, track 7", field(Ascii(std::string(28, 'c')), 0, 7), 1, 7},
        {"short comment, track 5", field(Ascii("hello"), 0, 5), 1, 5},
        {"29 bytes of text", field(Ascii(std::string(28, 'c')), 'c', 0), 0, 0},
        {"30 bytes of text", field(Ascii(std::string(28, 'c')), 'c', 'c'), 0, 0},
        {"empty comment counts as 1.1 with track 0", Bytes(30, std::byte{0}), 1, 0},
        {"14 two-byte characters are 28 bytes", field(Cp932(QString(14, QChar(u'あ'))), 0, 9), 1, 9},
        {"15 two-byte characters are 30 bytes", Cp932(QString(15, QChar(u'あ'))), 0, 0},
    };
    for (const Case& c : cases) {
        Bytes trailer = Id3v1Trailer({});
        // 97 is 3 + 30 + 30 + 30 + 4, the start of the comment field. Copying 30 bytes also
        // replaces the two that can hold the track.
        std::copy(c.comment.begin(), c.comment.end(), trailer.begin() + 97);
        const ID3v1Tag tag = ParseID3v1Tag(trailer);
        EXPECT_EQ(tag.HasTrack, c.hasTrack) << c.what;
        EXPECT_EQ(tag.Track, c.track) << c.what;
    }
}

TEST(ParseID3v1Tag, YearIsTheNumericValueOfAllFourBytes) {
    struct Case {
        Bytes year;
        std::int16_t value;
    };
    // Spaces are skipped even between digits, so "19 9" gives 199, while a letter ends the number,
    // so "12ab" gives 12.
    const std::vector<Case> cases = {
        {Ascii("2004"), 2004}, {Bytes(4, std::byte{0}), 0}, {Ascii("   3"), 3},  {Ascii("19 9"), 199},
        {Ascii("98\0\0"), 98}, {Ascii("abcd"), 0},          {Ascii("12ab"), 12}, {Ascii("-5  "), -5},
    };
    for (const Case& c : cases) {
        const ID3v1Tag tag = ParseID3v1Tag(Id3v1Trailer({.year = c.year}));
        EXPECT_EQ(tag.Year, c.value) << std::string(reinterpret_cast<const char*>(c.year.data()),
                                                    c.year.size());
    }
}

TEST(ParseID3v1Tag, ShortInputReadsAsZeros) {
    const Bytes trailer = Id3v1Trailer({.title = Ascii("Title"), .artist = Ascii("Artist")});
    // 36 bytes end after the third artist byte (3 + 30 + 3), so "Artist" becomes "Art" and the
    // genre, the last byte of the trailer, reads as 0.
    const ID3v1Tag tag = ParseID3v1Tag(std::span(trailer).first(36));
    EXPECT_EQ(tag.Title, QStringLiteral("Title"));
    EXPECT_EQ(tag.Artist, QStringLiteral("Art"));
    EXPECT_EQ(tag.Genre, 0);
    EXPECT_EQ(ParseID3v1Tag({}).Title, QString());
}

TEST(YearValue, FollowsTheNumericValueRule) {
    struct Case {
        QString text;
        std::int16_t value;
    };
    // Halves round to the even neighbour: 12.5 gives 12 but 13.5 gives 14. A second point or a
    // later minus ends the number, and a value outside the 16-bit range gives 0 instead of being
    // clamped.
    const std::vector<Case> cases = {
        {QString(), 0},
        {QStringLiteral("1999"), 1999},
        {QStringLiteral(" \t\n1 9\t9 9"), 1999},
        {QStringLiteral("2004-05-06T12:00"), 2004},
        {QStringLiteral("2004/2005"), 2004},
        {QStringLiteral("+12"), 12},
        {QStringLiteral("-32768"), -32768},
        {QStringLiteral("32767"), 32767},
        {QStringLiteral("32768"), 0},
        {QStringLiteral("-40000"), 0},
        {QStringLiteral("99999999999999999999999999"), 0},
        {QStringLiteral("12.5"), 12},
        {QStringLiteral("13.5"), 14},
        {QStringLiteral("13.49"), 13},
        {QStringLiteral(".7"), 1},
        {QStringLiteral("."), 0},
        {QStringLiteral("-"), 0},
        {QStringLiteral("x1999"), 0},
        {QStringLiteral("1.2.3"), 1},
        {QStringLiteral("--5"), 0},
        {QStringLiteral("２００４"), 0},  // full-width digits are not digits here
    };
    for (const Case& c : cases) EXPECT_EQ(YearValue(c.text), c.value) << c.text.toStdString();
}

}  // namespace
}  // namespace saffrel
