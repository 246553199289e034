// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "mediainfo/ExtraMediaFields.h"
#include "mediainfo/basMediaInfo.h"
#include "mediainfo/basRIFFInfo.h"
#include "support/AudioFileBuilder.h"
#include "support/ByteFiles.h"
#include "support/Id3Builder.h"
#include "support/MidiBuilder.h"
#include "support/RiffBuilder.h"

namespace saffrel {
namespace {

using test::Ascii;
using test::AudioFormat;
using test::AudioTags;
using test::B;
using test::Bytes;
using test::Cat;
using test::Cp932;
using test::Id3v1Fields;
using test::Id3v1Trailer;
using test::Id3v2Builder;
using test::InfoText;
using test::Rmp3File;
using test::TextData;
using test::Utf16;
using test::Utf8;

// Checks album, year, track and disc as read from small files that are built in memory. Each table
// row pairs the bytes of a file with the kind it is read as and the four expected values; one
// parameterised test writes the bytes to a temporary folder, reads them back and compares. Helpers
// put fake audio around ID3 tags or build a tagged file of another format. The remaining tests
// cover paths that are not regular files, the parser for leading numbers and the search for
// several RIFF texts.
QString U(const char* s) { return QString::fromUtf8(s); }

// The kind is given apart from the bytes, so a row can also claim a kind that does not match its
// content. In the expected values an empty text or a 0 stands for a field that was not found.
struct FieldCase {
    const char* name;
    Bytes file;
    const char* kind;
    const char* album;
    const char* year;
    int track;
    int disc;
};

// GoogleTest finds this function by the argument's type and uses it to describe a failing row.
// Without it the message would hold a dump of the object's bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// An ID3v2 tag stands at the start of a file, so the audio goes behind it. The tag is taken by
// value and the caller's bytes stay as they were.
Bytes WithAudio(Bytes tag) {
    const Bytes audio = test::FakeAudio(256);
    tag.insert(tag.end(), audio.begin(), audio.end());
    return tag;
}

// The trailer must come last, because ID3v1 is looked for in the final 128 bytes. Passing no track
// gives the ID3v1.0 form, which differs from a track of 0 in the file but not in the expected
// result.
Bytes V1(std::optional<std::uint8_t> track, const char* album = "Alb", const char* year = "1999") {
    Id3v1Fields f;
    f.title = Ascii("T");
    f.album = Ascii(album);
    f.year = Ascii(year);
    f.track = track;
    return Cat({test::FakeAudio(256), Id3v1Trailer(f)});
}

// A file of a TagLib kind with album, date, track and disc as given.
Bytes Tagged(AudioFormat format, const char* album, const char* date, const char* track, const char* disc) {
    // Track and disc are passed as text, so a row can hold "7/12", "07" or something that is no
    // number, and the builder stores it in the way of the format.
    AudioTags tags;
    tags.title = U("Song");
    tags.album = U(album);
    tags.date = U(date);
    tags.track = U(track);
    tags.disc = U(disc);
    return test::AudioFile(format, tags);
}

// Dates differ by source: TDRC "2011-05-01" gives the year "2011", but the RIFF date "2001-02"
// stays whole. Track and disc keep the number before the slash, so "3/12" gives 3. An ITRK of "x"
// falls back to IPRT, while an ITRK that claims 100000 bytes gives 0 even though IPRT holds 3. The
// kind is compared by case: the same sort of FLAC file gives its fields as "FLAC" and nothing as
// "flac".
const FieldCase kCases[] = {
    {"ID3v2.3 with every field",
     WithAudio(Id3v2Builder(3)
                   .Text("TIT2", 0, Ascii("Song"))
                   .Text("TALB", 1, Utf16(U("白い夏"), false, true))
                   .Text("TYER", 0, Ascii("2004"))
                   .Text("TRCK", 0, Ascii("3/12"))
                   .Text("TPOS", 0, Ascii("2/2"))
                   .Build()),
     "MP3", "白い夏", "2004", 3, 2},
    {"ID3v2.4: UTF-8, year from TDRC, zero-padded track",
     WithAudio(Id3v2Builder(4)
                   .Text("TALB", 3, Utf8(U("アルバム  ")))
                   .Text("TDRC", 3, Ascii("2011-05-01"))
                   .Text("TRCK", 3, Ascii("07"))
                   .Text("TPOS", 3, Ascii("1"))
                   .Build()),
     "MP3", "アルバム", "2011", 7, 1},
    {"ID3v2.2 short ids",
     WithAudio(Id3v2Builder(2)
                   .Text("TAL", 0, Cp932(U("名盤")))
                   .Text("TYE", 0, Ascii("1987"))
                   .Text("TRK", 0, Ascii("11"))
                   .Text("TPA", 0, Ascii("3/4"))
                   .Build()),
     "MP3", "名盤", "1987", 11, 3},
    {"ID3v2 under tag-wide unsynchronisation",
     WithAudio(
         Id3v2Builder(3).Unsynchronised().Text("TRCK", 0, Ascii("9")).Text("TPOS", 0, Ascii("5")).Build()),
     "MP3", "", "", 9, 5},
    {"ID3v2 without the fields", WithAudio(Id3v2Builder(3).Text("TIT2", 0, Ascii("Only")).Build()), "MP3", "",
     "", 0, 0},
    {"ID3v2 track that is no number",
     WithAudio(Id3v2Builder(3).Text("TRCK", 0, Ascii("A1")).Text("TPOS", 0, Ascii("")).Build()), "MP3", "",
     "", 0, 0},
    {"the first TPOS counts",
     WithAudio(Id3v2Builder(3).Text("TPOS", 0, Ascii("1")).Text("TPOS", 0, Ascii("2")).Build()), "MP3", "",
     "", 0, 1},
    {"ID3v1.1 track", V1(4), "MP3", "Alb", "1999", 4, 0},
    {"ID3v1.1 track 0 is none", V1(0), "MP3", "Alb", "1999", 0, 0},
    {"ID3v1.0 has no track", V1(std::nullopt, "Alb", ""), "MP3", "Alb", "", 0, 0},
    {"RIFF: ITRK",
     Rmp3File({InfoText("INAM", B("T")), InfoText("IPRD", B("Alb")), InfoText("ICRD", B("2001-02")),
               InfoText("IPRT", B("8")), InfoText("ITRK", B("5/10"))}),
     "MP3", "Alb", "2001-02", 5, 0},
    {"RIFF: IPRT when there is no ITRK", Rmp3File({InfoText("IPRT", B("12")), InfoText("INAM", B("T"))}),
     "MP3", "", "", 12, 0},
    {"RIFF: IPRT when ITRK holds no number", Rmp3File({InfoText("ITRK", B("x")), InfoText("IPRT", B("2"))}),
     "MP3", "", "", 2, 0},
    {"RIFF: an ITRK longer than the file gives no track",
     Rmp3File(
         {InfoText("IPRD", B("Alb")), InfoText("IPRT", B("3")), test::RiffChunk("ITRK", B("4"), 100000)}),
     "MP3", "Alb", "", 0, 0},
    {"plain MP3", test::FakeAudio(512), "MP3", "", "", 0, 0},
    {"empty file", {}, "MP3", "", "", 0, 0},
    {"an ID3 tag in a file of another kind is not read",
     WithAudio(Id3v2Builder(3).Text("TALB", 0, Ascii("Alb")).Text("TRCK", 0, Ascii("1")).Build()), "WAVE", "",
     "", 0, 0},
    {"FLAC", Tagged(AudioFormat::Flac, "盤  ", "2004-05-01", "7/12", "2/3"), "FLAC", "盤", "2004", 7, 2},
    {"Ogg Vorbis", Tagged(AudioFormat::OggVorbis, "盤", "2004", "07", "2"), "OGG", "盤", "2004", 7, 2},
    {"Opus", Tagged(AudioFormat::OggOpus, "盤", "2004", "7", "2/2"), "OPUS", "盤", "2004", 7, 2},
    {"Ogg FLAC", Tagged(AudioFormat::OggFlac, "盤", "2004", "7", "2"), "OGG", "盤", "2004", 7, 2},
    {"M4A: trkn and disk", Tagged(AudioFormat::Mp4, "盤", "2004-05-01", "7/12", "2/3"), "M4A", "盤", "2004",
     7, 2},
    {"MP4 reads as M4A", Tagged(AudioFormat::Mp4, "盤", "2004", "7", "2"), "MP4", "盤", "2004", 7, 2},
    {"WMA: a DWORD track, a text disc", Tagged(AudioFormat::Asf, "盤", "2004", "7", "2/3"), "WMA", "盤",
     "2004", 7, 2},
    {"AIFF: TRCK and TPOS", Tagged(AudioFormat::Aiff, "盤", "2004", "7/12", "2/3"), "AIFF", "盤", "2004", 7,
     2},
    {"a TagLib kind without the fields", Tagged(AudioFormat::Flac, "", "", "", ""), "FLAC", "", "", 0, 0},
    {"a track that is no number", Tagged(AudioFormat::OggVorbis, "", "", "A1", "/2"), "OGG", "", "", 0, 0},
    {"a date without a year", Tagged(AudioFormat::Flac, "", "Spring", "", ""), "FLAC", "", "", 0, 0},
    {"a TagLib kind's file that TagLib cannot parse", B("fLaC and nothing a reader wants"), "FLAC", "", "", 0,
     0},
    {"a FLAC file with the extra formats off is not read", Tagged(AudioFormat::Flac, "盤", "2004", "7", "2"),
     "flac", "", "", 0, 0},
    {"MIDI has none of these",
     test::MidiFile(0, 480, {Cat({test::MetaEvent(0x03, B("Song")), test::EndOfTrack()})}), "MIDI", "", "", 0,
     0},
};

class ExtraFieldCases : public ::testing::TestWithParam<FieldCase> {};

// The steps are the same for each row, so a new case needs only a new row in the table.
TEST_P(ExtraFieldCases, ReadsTheFieldsOfTheTagTheTitleCameFrom) {
    const FieldCase& c = GetParam();
    QTemporaryDir dir;
    // The neutral extension makes sure that the kind passed in, and not the file's name, decides
    // which reader runs.
    const QString path = dir.filePath(QStringLiteral("f.bin"));
    test::WriteFile(path, c.file);
    const ExtraMediaFields got = ReadExtraMediaFields(path, QString::fromLatin1(c.kind));
    // A null string equals an empty one in Qt, so a field that was never set matches an expected
    // "".
    EXPECT_EQ(got.Album, U(c.album));
    EXPECT_EQ(got.Year, U(c.year));
    EXPECT_EQ(got.Track, c.track);
    EXPECT_EQ(got.Disc, c.disc);
}

// No name generator is given, so the tests are numbered. The row names hold spaces and colons,
// which GoogleTest does not accept in test names; they show up through PrintTo instead.
INSTANTIATE_TEST_SUITE_P(Files, ExtraFieldCases, ::testing::ValuesIn(kCases));

// Opening a pipe for reading normally waits until someone opens it for writing. Nobody does so
// here, so a reader that opened it in the plain way would hang this test instead of failing it.
TEST(ExtraMediaFields, MissingFilesAndFifosGiveNothingWithoutBlocking) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.mp3"));
    // If the pipe could not be made, the loop would merely test a second missing file, so the test
    // stops here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The third path is the temporary folder itself, which exists but is no file.
    for (const QString& path : {fifo, dir.filePath(QStringLiteral("missing.mp3")), dir.path()}) {
        const ExtraMediaFields got = ReadExtraMediaFields(path, QStringLiteral("MP3"));
        EXPECT_TRUE(got.Album.isEmpty());
        EXPECT_EQ(got.Track, 0);
    }
}

// Blanks and tabs at the front are passed over, then the digits are read up to the first other
// character, so "3/12" gives 3. Text that does not begin with a digit after the blanks gives 0,
// which includes a minus sign and the full-width "３".
TEST(ExtraMediaFields, LeadingNumbers) {
    // The limit is nine digits, not counting leading zeros: 999999999 is accepted, 1234567890
    // gives 0 although an int could hold it, and the long row of zeros before 42 does no harm.
    const std::pair<const char*, int> cases[] = {
        {"3/12", 3},
        {"  07", 7},
        {"\t12 of 14", 12},
        {"0", 0},
        {"", 0},
        {"/5", 0},
        {"A1", 0},
        {"-2", 0},
        {"000000000000042", 42},
        {"999999999", 999999999},
        {"1234567890", 0},
        {"３", 0},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(LeadingNumber(U(text)), expected) << text;
}

TEST(ExtraMediaFields, RiffTextsAreLookedForFromTheStartOfTheList) {
    // The ids are asked for in the reverse of their order in the file. A search that went on from
    // the last hit would find ITRK at the end and then miss the other two.
    const std::array<RIFFChunkId, 3> ids{{{'I', 'T', 'R', 'K'}, {'I', 'P', 'R', 'T'}, {'I', 'N', 'A', 'M'}}};
    const Bytes file =
        Rmp3File({InfoText("INAM", B("Song")), InfoText("IPRT", B("2")), InfoText("ITRK", B("1"))});
    // The results stand in the order of the ids and not of the file, so a caller can pick them by
    // position.
    EXPECT_EQ(ParseRIFFInfoTexts(file, ids), (std::vector<QString>{U("1"), U("2"), U("Song")}));
    // The classic five texts keep their forward search.
    EXPECT_EQ(ParseRIFFInfo(file).Title, U("Song"));
    // A file too short to hold a list still gives one empty text for each id, so the positions
    // stay valid.
    EXPECT_EQ(ParseRIFFInfoTexts(B("RIFF"), ids), std::vector<QString>(3));
}

}  // namespace
}  // namespace saffrel
