// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/basFileControl.h"
#include "mediainfo/basMediaInfo.h"
#include "mediainfo/basMediaInfoRecord.h"
#include "support/ByteFiles.h"
#include "support/Id3Builder.h"
#include "support/MidiBuilder.h"
#include "support/RiffBuilder.h"

namespace saffrel {
namespace {

using test::B;
using test::Bytes;
using test::Cat;

// Covers the way from a file name to the title and artist shown for it. The first tests pin how an
// extension becomes a kind string and which kinds count as media, with and without the extra
// formats. The later ones pass such a kind, together with a real file in a temporary folder, to
// ReadListInfo and check that the kind alone selects the reader. The last test checks which record
// type ReadListInfoWithRecord hands back beside the texts.
QString U(const char* text) { return QString::fromUtf8(text); }

// Known extensions map to a fixed upper-case kind and the rest fall back to their lower-case form,
// so "MP4" gives "mp4". The full-width entry shows that lowering is not limited to ASCII, "Mp3"
// that known extensions match in mixed case too, and "MIDI2" that the whole extension must match,
// not just its beginning.
TEST(FileKind, FromTheUpperCasedExtension) {
    const struct {
        const char* extension;
        const char* kind;
    } cases[] = {
        {"MID", "MIDI"},  {"MIDI", "MIDI"},   {"MP3", "MP3"},  {"AVI", "AVI"},   {"MPEG", "MPEG"},
        {"MPG", "MPEG"},  {"MPE", "MPEG"},    {"WAV", "WAVE"}, {"WAVE", "WAVE"}, {"HTM", "HTML"},
        {"HTML", "HTML"}, {"TXT", "txt"},     {"", ""},        {"MP4", "mp4"},   {"Ｍ４Ａ", "ｍ４ａ"},
        {"Mp3", "MP3"},   {"MIDI2", "midi2"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileKindFromExtension(U(c.extension)), U(c.kind)) << c.extension;
}

// Only the part after the last dot of the file name counts: "archive.tar.GZ" gives "gz", and the
// dot in the folder "/music.old" gives "readme" no extension.
TEST(FileKind, OfPathsThroughFileExtension) {
    const struct {
        const char* path;
        const char* kind;
    } cases[] = {
        {"/music/SONG.Mp3", "MP3"}, {"/music/song.mp3", "MP3"},    {"clip.mpe", "MPEG"},
        {"tune.midi", "MIDI"},      {"/music.old/readme", ""},     {"page.HTML", "HTML"},
        {"a.txt", "txt"},           {"/dir/archive.tar.GZ", "gz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileKindFromExtension(FileExtension(U(c.path))), U(c.kind)) << c.path;
}

TEST(FileKind, MediaKindsAreExactlyTheFivePlayedOnes) {
    // List equality also compares the order, so rearranging the kinds fails here.
    EXPECT_EQ(MediaKinds(), (QStringList{U("MP3"), U("MIDI"), U("AVI"), U("MPEG"), U("WAVE")}));
    for (const char* kind : {"MP3", "MIDI", "AVI", "MPEG", "WAVE"}) EXPECT_TRUE(IsMediaKind(U(kind))) << kind;
    // The match is case-sensitive. That keeps the lower-case fallback kinds apart from the media
    // kinds, and "HTML" is a known kind that still is not played.
    for (const char* kind : {"HTML", "mp3", "midi", "wav", "", "txt"})
        EXPECT_FALSE(IsMediaKind(U(kind))) << kind;
}

// With the switch off, an extra extension gets the ordinary lower-case fallback, so "OGA" is "OGG"
// when on but "oga" when off. Several extensions can share one kind, as "M4V" and "MP4" do.
TEST(FileKind, TheExtraFormatsNameTheirKindsOnlyWhenSwitchedOn) {
    const struct {
        const char* extension;
        const char* on;
        const char* off;
    } cases[] = {
        {"FLAC", "FLAC", "flac"},
        {"Flac", "FLAC", "flac"},
        {"OGG", "OGG", "ogg"},
        {"OGA", "OGG", "oga"},
        {"OPUS", "OPUS", "opus"},
        {"M4A", "M4A", "m4a"},
        {"MP4", "MP4", "mp4"},
        {"M4V", "MP4", "m4v"},
        {"WMA", "WMA", "wma"},
        {"AIF", "AIFF", "aif"},
        {"AIFF", "AIFF", "aiff"},
        // Neighbours that stay outside, and the kinds of the Parts, keep their rule either way.
        {"AIFC", "aifc", "aifc"},
        {"M4B", "m4b", "m4b"},
        {"OGV", "ogv", "ogv"},
        {"WMV", "wmv", "wmv"},
        {"MP3", "MP3", "MP3"},
        {"MID", "MIDI", "MIDI"},
        {"WAV", "WAVE", "WAVE"},
        {"HTM", "HTML", "HTML"},
        {"TXT", "txt", "txt"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileKindFromExtension(U(c.extension), true), U(c.on)) << c.extension;
        EXPECT_EQ(FileKindFromExtension(U(c.extension), false), U(c.off)) << c.extension;
        // Pins the call without a switch to the "off" result, so callers that pass one argument do
        // not gain the extra formats.
        EXPECT_EQ(FileKindFromExtension(U(c.extension), false), FileKindFromExtension(U(c.extension)))
            << c.extension;
    }
}

TEST(FileKind, TheExtraKindsArePlayedOnlyWhenSwitchedOn) {
    const QStringList extra{U("FLAC"), U("OGG"), U("OPUS"), U("M4A"), U("MP4"), U("WMA"), U("AIFF")};
    EXPECT_EQ(ExtraFormatKinds(), extra);
    EXPECT_EQ(MediaKinds(false), MediaKinds());
    // The extra kinds are appended after the five basic ones, whose positions therefore stay the
    // same.
    EXPECT_EQ(MediaKinds(true), MediaKinds() + extra);
    for (const QString& kind : extra) {
        EXPECT_TRUE(IsMediaKind(kind, true)) << kind.toStdString();
        EXPECT_FALSE(IsMediaKind(kind, false)) << kind.toStdString();
        EXPECT_FALSE(IsMediaKind(kind)) << kind.toStdString();
        EXPECT_TRUE(IsExtraFormatKind(kind)) << kind.toStdString();
        // Lower case is refused even with the switch on. "flac" is what the extension yields when
        // the formats are off, so such a kind does not become playable by itself.
        EXPECT_FALSE(IsMediaKind(kind.toLower(), true)) << kind.toStdString();
    }
    // Switching the extras on must neither drop the basic kinds nor count them as extra ones.
    for (const char* kind : {"MP3", "MIDI", "AVI", "MPEG", "WAVE"}) {
        EXPECT_TRUE(IsMediaKind(U(kind), true)) << kind;
        EXPECT_FALSE(IsExtraFormatKind(U(kind))) << kind;
    }
}

class ListInfo : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Returns the path so that a call can be nested directly in Read.
    QString Write(const char* name, const Bytes& bytes) {
        const QString path = dir_.filePath(U(name));
        test::WriteFile(path, bytes);
        return path;
    }
    // For cases that must succeed: it reports an unexpected error and passes on only the texts, so
    // tests that need the size or the error call ReadListInfo themselves. ASSERT could not be used
    // here, because it returns without a value.
    MediaInfo Read(const QString& path, const char* kind) {
        const ListInfoResult result = ReadListInfo(path, U(kind));
        EXPECT_FALSE(result.error.has_value()) << path.toStdString();
        return result.info;
    }
    QString Path(const char* name) const { return dir_.filePath(U(name)); }
    QTemporaryDir dir_;
};

// A null title or artist leaves its frame out altogether, which is how both.mp3 gets a tag without
// a title. The fixed album and the version 3 given to the builder are what the record test looks
// for later.
Bytes Id3v2(const char* title, const char* artist) {
    test::Id3v2Builder tag(3);
    if (title) tag.Text("TIT2", 0, test::Ascii(title));
    if (artist) tag.Text("TPE1", 0, test::Ascii(artist));
    tag.Text("TALB", 0, test::Ascii("Album"));
    tag.Padding(32);
    return tag.Build();
}

// This tag is a trailer, so callers must put it after the audio bytes. The year is stored as text
// and the record test expects it back as the number 1999.
Bytes Id3v1(const char* title, const char* artist) {
    test::Id3v1Fields fields;
    fields.title = test::Ascii(title);
    fields.artist = test::Ascii(artist);
    fields.year = test::Ascii("1999");
    return test::Id3v1Trailer(fields);
}

TEST_F(ListInfo, EachKindGoesToItsReader) {
    const Bytes audio = test::FakeAudio(600);
    const Bytes rmp3 =
        test::Rmp3File({test::InfoText("INAM", B("Riff Song")), test::InfoText("IART", B("Riff Band"))});
    const Bytes midi = test::MidiFile(1, 480,
                                      {Cat({test::MetaEvent(0x03, B("Midi Song")),
                                            test::MetaEvent(0x02, B("(C) Someone")), test::EndOfTrack()}),
                                       test::EndOfTrack()});
    const struct {
        const char* name;
        Bytes bytes;
        const char* kind;
        const char* title;
        const char* artist;
    } cases[] = {
        {"v2.mp3", Cat({Id3v2("V2 Song", "V2 Band"), audio}), "MP3", "V2 Song", "V2 Band"},
        {"v1.mp3", Cat({audio, Id3v1("V1 Song", "V1 Band")}), "MP3", "V1 Song", "V1 Band"},
        // The ID3v2 header wins even when only the trailer has a title.
        {"both.mp3", Cat({Id3v2(nullptr, "V2 Band"), audio, Id3v1("V1 Song", "V1 Band")}), "MP3", "",
         "V2 Band"},
        {"riff.mp3", rmp3, "MP3", "Riff Song", "Riff Band"},
        {"plain.mp3", audio, "MP3", "", ""},
        {"song.mid", midi, "MIDI", "Midi Song", "(C) Someone"},
        {"page.htm", B("<title>Page</title>"), "HTML", "Page", "---"},
        // The kind, never the content, picks the reader.
        {"clip.mpg", Cat({Id3v2("V2 Song", "V2 Band"), audio}), "MPEG", "---", "---"},
        {"sound.wav",
         test::RiffList("RIFF", "WAVE", {test::RiffList("LIST", "INFO", {test::InfoText("INAM", B("W"))})}),
         "WAVE", "---", "---"},
        {"film.avi", B("RIFF"), "AVI", "---", "---"},
        {"notes.txt", B("<title>Text</title>"), "txt", "---", "---"},
        {"lower.midi", midi, "midi", "---", "---"},
    };
    for (const auto& c : cases) {
        const QString path = Write(c.name, c.bytes);
        const MediaInfo got = Read(path, c.kind);
        EXPECT_EQ(got.Title, U(c.title)) << c.name;
        EXPECT_EQ(got.Artist, U(c.artist)) << c.name;
        // A reader that opened the file tells its size, so the load need not look at it again.
        const bool opened = QStringList{U("MP3"), U("MIDI"), U("HTML")}.contains(U(c.kind));
        // Read drops the size, hence the second call. For v1.mp3 the expected size is the whole
        // file, 600 bytes of audio plus the trailer, not just the part that held the tag.
        EXPECT_EQ(ReadListInfo(path, U(c.kind)).size,
                  opened ? std::optional<std::uint64_t>(c.bytes.size()) : std::nullopt)
            << c.name;
    }
}

// Only U+0020 at the end is removed, and trimming stops at the first other character: "Band\t "
// becomes "Band\t". Leading spaces, tabs and the ideographic space stay, while a title of spaces
// alone becomes empty.
TEST_F(ListInfo, TrailingSpacesGoOtherWhiteSpaceStays) {
    const struct {
        const char* title;
        const char* copyright;
        const char* expectedTitle;
        const char* expectedArtist;
    } cases[] = {
        {"Song  ", "Band ", "Song", "Band"},
        {"  Song", " Band", "  Song", " Band"},
        {"Song\t", "Band\t ", "Song\t", "Band\t"},
        {"   ", "", "", ""},
        {"全角　", "x", "全角　", "x"},
    };
    for (const auto& c : cases) {
        // The texts are encoded as CP932 because that is how the MIDI reader decodes them; UTF-8
        // bytes would garble the full-width case. Each round writes to the same name, so WriteFile
        // has to replace the earlier content.
        const Bytes midi =
            test::MidiFile(0, 96,
                           {Cat({test::MetaEvent(0x03, test::Cp932(U(c.title))),
                                 test::MetaEvent(0x02, test::Cp932(U(c.copyright))), test::EndOfTrack()})});
        const MediaInfo got = Read(Write("spaces.mid", midi), "MIDI");
        EXPECT_EQ(got.Title, U(c.expectedTitle)) << c.title;
        EXPECT_EQ(got.Artist, U(c.expectedArtist)) << c.title;
    }
    const MediaInfo page = Read(Write("spaces.html", B("<title> Page  </title>")), "HTML");
    EXPECT_EQ(page.Title, U(" Page"));
}

// Files that vanished, folders and FIFOs with a media name: the readers give empty texts and the
// HTML reader its error, and none of them waits on the FIFO.
TEST_F(ListInfo, NonFilesWithMediaNames) {
    for (const char* name : {"dir.mp3", "dir.mid", "dir.html"}) ASSERT_TRUE(QDir(dir_.path()).mkdir(U(name)));
    // Nothing ever opens these FIFOs for writing, so a reader that did a plain blocking open would
    // hang the test run instead of failing it.
    for (const char* name : {"fifo.mp3", "fifo.mid", "fifo.html"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(Path(name)).constData(), 0600), 0) << name;
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {
        {"dir.mp3", "MP3"},  {"dir.mid", "MIDI"},  {"dir.html", "HTML"},
        {"fifo.mp3", "MP3"}, {"fifo.mid", "MIDI"}, {"fifo.html", "HTML"},
        {"gone.mp3", "MP3"}, {"gone.mid", "MIDI"}, {"gone.html", "HTML"},
    };
    for (const auto& c : cases) {
        // Called directly instead of through Read, which would report the error that the HTML
        // cases must give.
        const ListInfoResult got = ReadListInfo(Path(c.name), U(c.kind));
        EXPECT_EQ(got.info.Title, QString()) << c.name;
        EXPECT_FALSE(got.size.has_value()) << c.name;
        // The views compare the characters; == on two const char pointers would compare addresses.
        if (QLatin1StringView(c.kind) == QLatin1StringView("HTML")) {
            EXPECT_TRUE(got.error.has_value()) << c.name;
            EXPECT_EQ(got.info.Artist, U("---")) << c.name;
        } else {
            // MP3 and MIDI give no error here, so a caller cannot tell a missing file from an
            // untagged one by the error or the texts; the absent size is what differs.
            EXPECT_FALSE(got.error.has_value()) << c.name;
            EXPECT_EQ(got.info.Artist, QString()) << c.name;
        }
    }
}

TEST_F(ListInfo, RecordComesFromTheReaderThatGaveTheTexts) {
    const QString v2 = Write("v2.mp3", Cat({Id3v2("T", "A"), test::FakeAudio(64)}));
    const ListInfoWithRecord tag = ReadListInfoWithRecord(v2, U("MP3"));
    // std::get throws when the variant holds another type, so the type is asserted first and a
    // wrong reader ends the test with a clear message.
    ASSERT_TRUE(std::holds_alternative<ID3v2Tag>(tag.record));
    EXPECT_EQ(std::get<ID3v2Tag>(tag.record).Album, U("Album"));
    EXPECT_EQ(std::get<ID3v2Tag>(tag.record).MajorVersion, 3);

    const QString v1 = Write("v1.mp3", Cat({test::FakeAudio(64), Id3v1("T", "A")}));
    ASSERT_TRUE(std::holds_alternative<ID3v1Tag>(ReadListInfoWithRecord(v1, U("MP3")).record));
    EXPECT_EQ(std::get<ID3v1Tag>(ReadListInfoWithRecord(v1, U("MP3")).record).Year, 1999);

    const QString plain = Write("plain.mp3", test::FakeAudio(64));
    // An MP3 in which no tag was found still carries a RIFFInfo, not std::monostate, so holding
    // that type does not prove that RIFF texts exist.
    EXPECT_TRUE(std::holds_alternative<RIFFInfo>(ReadListInfoWithRecord(plain, U("MP3")).record));

    const QString mid = Write("a.mid", test::MidiFile(1, 480, {test::EndOfTrack()}));
    const ListInfoWithRecord midi = ReadListInfoWithRecord(mid, U("MIDI"));
    ASSERT_TRUE(std::holds_alternative<MIDIInfo>(midi.record));
    EXPECT_EQ(std::get<MIDIInfo>(midi.record).Division, 480);

    const QString page = Write("a.html", B("<title>x</title>"));
    // HTML texts come without a record, so std::monostate does not mean that nothing was read. The
    // same file under the kind "txt" gives it too, there because no reader is chosen.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ReadListInfoWithRecord(page, U("HTML")).record));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ReadListInfoWithRecord(page, U("txt")).record));
}

}  // namespace
}  // namespace saffrel
