// SPDX-License-Identifier: GPL-3.0-or-later
// Real files written by other programs, from the folder that SAFFREL_CORPUS names. Each case below was
// chosen for one thing it exercises; every other file there must at least be read without harm.

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <set>

#include "core/basFileControl.h"
#include "mediainfo/basHTMLFile.h"
#include "mediainfo/basID3TAGControl.h"
#include "mediainfo/basMIDIInfo.h"
#include "mediainfo/basMediaInfo.h"
#include "mediainfo/basRIFFInfo.h"
#include "support/ByteFiles.h"

namespace saffrel {
namespace {

// Runs the media readers over a folder of real files and checks what they return. The folder comes
// from one environment variable, read again at each call, and the fixture skips its tests while
// that is empty. A first test walks a fixed table, reads each file under the kind the table names
// and compares title and artist. A second walks the whole folder and passes each file to the list
// reader, under its own kind and then under forced ones, and to the RIFF and MIDI readers
// directly. No state passes between the two tests.
QString CorpusFolder() { return qEnvironmentVariable("SAFFREL_CORPUS"); }

// One row of the table: the file to read, the kind it is read as, the two expected texts and a
// note that is printed on failure. The texts are UTF-8 and are compared whole, so an empty string
// demands an empty field and "---" demands those three characters.
struct CorpusCase {
    const char* file;  // relative to the corpus folder
    const char* kind;  // bare tag dumps (.id3, .tag) are read as MP3
    const char* title;
    const char* artist;
    const char* exercises;
};

// The expected texts are what the readers give, even where that is not what a person would call
// the title. In the undeclared UTF-8 page an "ö" is stored as C3 B6; read as CP932 these are two
// half-width katakana, C3 for ﾃ and B6 for ｶ, hence the ﾃｶ in that row.
const CorpusCase kCases[] = {
    {"mp3/musicmetadata__id3v2.3.mp3", "MP3", "Home", "Explosions In The Sky/Another/And Another",
     "v2.3 with an 81 KB picture and an ID3v1 trailer: the v2 texts win"},
    {"mp3/musicmetadata__id3v2-utf16.mp3", "MP3", "Redial (Feat. LeafRunner and Nowacking)", "YourEnigma",
     "v2.3 UTF-16 texts before a 214 KB picture"},
    {"mp3/taglib__005411.id3", "MP3", "Sunshine Superman", "Donovan",
     "v2.4 with plain (not synchsafe) frame sizes and a 36 KB picture before the title"},
    {"mp3/taglib__unsynch.id3", "MP3", "My babe just cares for me", "Nina Simone",
     "v2.3 tag-wide unsynchronisation with UTF-16 text"},
    {"mp3/musicmetadata__id3v2.4.mp3", "MP3", "Home", "Explo",
     "v2.4 UTF-8, tag unsynchronisation flag, first of several NUL-separated values"},
    {"mp3/zsau-id3__non-latin-v2.4-utf8.mp3", "MP3", "白い夏と緑の自転車 赤い髪と黒いギター", "Mötley Crüe",
     "v2.4 encoding 3 (UTF-8) with Japanese text"},
    {"mp3/zsau-id3__non-latin-v2.4-utf16-be.mp3", "MP3", "白い夏と緑の自転車 赤い髪と黒いギター",
     "Mötley Crüe", "v2.4 encoding 2 (UTF-16 big-endian without mark)"},
    {"mp3/musicmetadata__bug-utf16bom-encoding.mp3", "MP3", "It's All Over You Know", "The Apers",
     "UTF-16 with a big-endian mark FE FF"},
    {"mp3/hsaudiotag__v22.tag", "MP3", "Chanson de Nuit - Op. 15 No. 1", "Kennedy / Pettinger",
     "v2.2 TT2 and TP1"},
    {"mp3/tika__testMP3i18n.mp3", "MP3", "Une chason en Fran軋is", "Test Artist ⑨①",
     "encoding 0 is CP932 even for Latin-1 bytes (E7 61 is one kanji); UTF-16 symbols"},
    {"mp3/mutagen__apev2-lyricsv2.mp3", "MP3", "A song", "Auth", "trailing spaces of a real title removed"},
    {"mp3/musicmetadata__Luomo_-_Tessio_Spektre_Remix_ID3v10.mp3", "MP3", "Luomo - Tessio (Spektre Remix)",
     "", "ID3v1.0 only, 30-character title"},
    {"mp3/musicmetadata__issue_69.mp3", "MP3", "Skupinove foto", "Pavel Dobes",
     "ID3v1 fields ended by NUL with garbage after it"},
    {"mp3/mutagen__emptyfile.mp3", "MP3", "", "", "empty file: no tag, no RIFF"},
    {"midi/jazzsoft__test-c-major-scale.mid", "MIDI", "C Major Scale Test", "https://jazz-soft.net",
     "format 0: name and copyright"},
    {"midi/midiasm__reference.mid", "MIDI", "Reference-1", "", "the copyright stands in the second track"},
    {"midi/jazzsoft__test-non-midi-track.mid", "MIDI", "Non-MIDI Track Test", "https://jazz-soft.net",
     "an alien chunk before the first track"},
    {"midi/shky__empty-65535-tracks.mid", "MIDI", "", "", "65535 empty tracks"},
    {"html/tika__testHTML_utf8.html", "HTML", "Title : Tilte with UTF-8 chars ﾃｶﾃ､ﾃ･", "---",
     "undeclared UTF-8 is read as CP932, whose half-width katakana take one byte each"},
    {"html/tika__testHTML_charset_utf16le.html", "HTML", "Title", "---", "UTF-16LE with a byte-order mark"},
    {"html/tika__tika434.html", "HTML",
     "Finger Lakes Vacation Rental | Breezy Cove Wonderful Finger Lakes Honey!", "---",
     "a 46 KB real page declaring UTF-8"},
    {"html/tika__testHTML_metadata.html", "HTML", "", "---", "no title element"},
    {"riff/musicmetadata__riff-iprt-tag.wav", "WAVE", "---", "---",
     "a WAVE with INFO is not read for the list"},
};

class Corpus : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the bodies can use the folder
        // without checking it again.
        if (CorpusFolder().isEmpty()) GTEST_SKIP() << "SAFFREL_CORPUS is not set";
    }
};

TEST_F(Corpus, ChosenFilesGiveTheirTitlesAndArtists) {
    const QDir corpus(CorpusFolder());
    for (const CorpusCase& c : kCases) {
        const QString path = corpus.filePath(QString::fromUtf8(c.file));
        // A missing file ends the whole test here, because comparing the empty result of a failed
        // read would only hide the cause.
        ASSERT_TRUE(QFileInfo::exists(path)) << c.file;
        const ListInfoResult got = ReadListInfo(path, QString::fromUtf8(c.kind));
        EXPECT_FALSE(got.error.has_value()) << c.file;
        // The note is part of the message, so a failure tells which feature broke and not just
        // which file.
        EXPECT_EQ(got.info.Title, QString::fromUtf8(c.title)) << c.file << ": " << c.exercises;
        EXPECT_EQ(got.info.Artist, QString::fromUtf8(c.artist)) << c.file << ": " << c.exercises;
    }
}

// Each reader over each file, whatever its name: hostile input for every parser at once.
TEST_F(Corpus, EveryFileIsReadByEveryReaderWithoutHarm) {
    std::set<QString> chosen;
    for (const CorpusCase& c : kCases) chosen.insert(QString::fromUtf8(c.file));
    int files = 0;
    QDirIterator it(CorpusFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Licence texts and notes lie among the media files. They are passed over before the
        // counter goes up, so they cannot help to reach the minimum checked at the end.
        if (path.contains(QLatin1StringView("/LICENSES/")) || path.endsWith(QLatin1StringView(".md")))
            continue;
        ++files;
        const QString kind = FileKindFromExtension(FileExtension(path));
        // A file without a usable tag is no error: it must come back with empty or placeholder
        // texts.
        const ListInfoResult listed = ReadListInfo(path, kind);
        EXPECT_FALSE(listed.error.has_value()) << path.toStdString();
        // The kind is forced whatever the file holds, so a MIDI file also goes through the MP3 and
        // HTML readers and those for the other formats.
        for (const char* forced : {"MP3", "MIDI", "HTML", "FLAC", "OGG", "OPUS", "M4A", "WMA", "AIFF"}) {
            const ListInfoResult got = ReadListInfo(path, QString::fromLatin1(forced));
            EXPECT_FALSE(got.error.has_value()) << path.toStdString();
            // Titles must come back without trailing spaces under each forced kind; an empty title
            // passes.
            EXPECT_FALSE(got.info.Title.endsWith(QLatin1Char(' '))) << path.toStdString();
        }
        // There is nothing to compare for an arbitrary file, so the call only has to return.
        const RIFFInfo riff = ReadRIFFInfo(path);
        const MIDIInfo midi = ReadMIDIInfo(path);
        // Both numbers come from the file's bytes or stay at their defaults, and neither may turn
        // negative.
        EXPECT_GE(midi.Tracks, 0) << path.toStdString();
        EXPECT_GE(midi.Division, 0) << path.toStdString();
        (void)riff;
    }
    // Without this minimum an empty or wrong folder would pass, since the loop would never run.
    EXPECT_GT(files, 100);
}

}  // namespace
}  // namespace saffrel
