// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <set>

#include "support/AudioFileBuilder.h"
#include "support/ByteFiles.h"
#include "support/CliProcess.h"
#include "support/Id3Builder.h"
#include "support/MidiBuilder.h"
#include "support/RiffBuilder.h"

namespace saffrel {
namespace {

using test::B;
using test::Bytes;
using test::Cat;

// Unlike QStringLiteral, this also takes text that is not a literal at the call, such as the
// entries of kinds and names below.
QString U(const char* text) { return QString::fromUtf8(text); }

using test::CliRun;

// For plain calls. Tests that set environment variables or pass raw bytes call RunCli or
// RunCliBytes themselves.
CliRun Cli(const QStringList& args) { return test::RunCli(QStringLiteral(SAFFREL_CLI), args); }

// One parsed object per output line, by path.
std::map<QString, QJsonObject> JsonLines(const QByteArray& out) {
    // The map sorts by path and keeps one object per path, so the order of the output is lost, and
    // a path reported twice shows only as a size that is too small. Looking up an absent path with
    // [] adds an empty object, whose Keys() are empty.
    std::map<QString, QJsonObject> objects;
    for (const QJsonObject& object : test::JsonObjects(out))
        objects[object.value(QStringLiteral("path")).toString()] = object;
    return objects;
}

// Comparing whole sets catches surplus fields as well as missing ones, whatever their order.
std::set<QString> Keys(const QJsonObject& object) {
    // The list needs a name: begin() and end() must come from the same list, and two calls of
    // keys() would give two.
    const QStringList keys = object.keys();
    return {keys.begin(), keys.end()};
}

class CliInfo : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Creates missing parent folders, so tests can write "sub/deeper/d.mid" directly. The returned
    // path is also the key under which JsonLines() finds the file's object.
    QString Write(const QString& relative, const Bytes& bytes) {
        const QString path = dir_.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        test::WriteFile(path, bytes);
        return path;
    }
    QString Root() const { return dir_.path(); }
    QTemporaryDir dir_;
};

// Six files, chosen so that each kind of record appears once and two files have none. A single run
// reads them all, and the checks then go through them one by one.
TEST_F(CliInfo, JsonCarriesTheRecordOfEveryReader) {
    const Bytes audio = test::FakeAudio(400);
    // Encoding 1 is UTF-16 and 0 is Latin-1 in ID3v2. The two spaces after Band are deliberate:
    // they show where the artist is trimmed and where it is not.
    test::Id3v2Builder v2(3);
    v2.Text("TIT2", 1, test::Utf16(U("曲名"), false, true))
        .Text("TPE1", 0, test::Ascii("Band  "))
        .Text("TYER", 0, test::Ascii("2004"));
    // Sets the flag that is expected below as a true Unsynchronised.
    v2.Unsynchronised().Padding(16);
    test::Id3v1Fields v1;
    v1.title = test::Ascii("Old Song");
    v1.artist = test::Ascii("Old Band");
    v1.track = 7;
    v1.genre = 17;
    // An ID3v2 tag stands before the audio and an ID3v1 tag after it, hence the different order of
    // the parts.
    const QString v2Path = Write(U("v2.mp3"), Cat({v2.Build(), audio}));
    const QString v1Path = Write(U("v1.mp3"), Cat({audio, test::Id3v1Trailer(v1)}));
    const QString riffPath = Write(
        U("riff.mp3"), test::Rmp3File({test::InfoText("INAM", B("R")), test::InfoText("ICRD", B("2001"))}));
    const QString midiPath =
        Write(U("song.mid"), test::MidiFile(1, 480,
                                            {Cat({test::MetaEvent(0x03, test::Cp932(U("曲名"))),
                                                  test::MetaEvent(0x02, B("(C)")), test::EndOfTrack()}),
                                             test::EndOfTrack()}));
    // The quotes and the line break have to be escaped in the JSON, or the object would no longer
    // fit on one line and the line-by-line parsing would fail.
    const QString pagePath = Write(U("page.html"), B("<title>Page \"quoted\"\n</title>"));
    const QString textPath = Write(U("notes.txt"), B("text"));

    const CliRun run = Cli({QStringLiteral("info"), QStringLiteral("--json"), Root()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Not const, since the lookups below use operator[].
    auto objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), 6u) << run.out.toStdString();
    // The five keys are the same for every file. Where a reader has no record, detail is present
    // with the value null.
    for (const auto& [path, object] : objects)
        EXPECT_EQ(Keys(object),
                  (std::set<QString>{U("path"), U("kind"), U("title"), U("artist"), U("detail")}))
            << path.toStdString();

    // The reference stays valid through the later lookups, because a std::map does not move its
    // elements when others are added.
    const QJsonObject& tag2 = objects[v2Path];
    EXPECT_EQ(tag2[U("kind")].toString(), U("MP3"));
    EXPECT_EQ(tag2[U("title")].toString(), U("曲名"));
    EXPECT_EQ(tag2[U("artist")].toString(), U("Band"));
    const QJsonObject detail2 = tag2[U("detail")].toObject();
    // Only three text frames were written, yet all 22 keys are expected: fields that the tag lacks
    // are listed too.
    EXPECT_EQ(Keys(detail2), (std::set<QString>{U("record"),
                                                U("MajorVersion"),
                                                U("Revision"),
                                                U("Unsynchronised"),
                                                U("HasExtendedHeader"),
                                                U("Experimental"),
                                                U("HasCRC"),
                                                U("TagSize"),
                                                U("CRC"),
                                                U("ContentGroup"),
                                                U("Title"),
                                                U("Subtitle"),
                                                U("Artist"),
                                                U("Band"),
                                                U("Conductor"),
                                                U("Remixer"),
                                                U("Album"),
                                                U("Year"),
                                                U("CommentDescription"),
                                                U("Comment"),
                                                U("Track"),
                                                U("Genre")}));
    EXPECT_EQ(detail2[U("record")].toString(), U("ID3v2Tag"));
    EXPECT_TRUE(detail2[U("Unsynchronised")].isBool());
    EXPECT_TRUE(detail2[U("Unsynchronised")].toBool());
    // toBool() gives false for anything that is not a boolean, so without the isBool() check a
    // missing or numeric HasCRC would pass the next line.
    EXPECT_TRUE(detail2[U("HasCRC")].isBool());
    EXPECT_FALSE(detail2[U("HasCRC")].toBool());
    // The default of -1 keeps a missing or non-numeric value apart from a real 0.
    EXPECT_EQ(detail2[U("MajorVersion")].toInt(-1), 3);
    EXPECT_TRUE(detail2[U("TagSize")].isDouble());
    // The year was written as the text "2004" but is reported as a number.
    EXPECT_EQ(detail2[U("Year")].toInt(-1), 2004);
    // The record keeps the reader's text; only the list's artist loses its trailing spaces.
    EXPECT_EQ(detail2[U("Artist")].toString(), U("Band  "));
    // The track number of ID3v2 is text, as it may read "3/12"; ID3v1 stores it as one byte, and
    // its record below gives a number.
    EXPECT_TRUE(detail2[U("Track")].isString());

    const QJsonObject detail1 = objects[v1Path][U("detail")].toObject();
    EXPECT_EQ(detail1[U("record")].toString(), U("ID3v1Tag"));
    EXPECT_EQ(Keys(detail1),
              (std::set<QString>{U("record"), U("HasTrack"), U("Title"), U("Artist"), U("Album"), U("Year"),
                                 U("Comment"), U("Track"), U("Genre")}));
    // Here HasTrack is a number, unlike the flags of the ID3v2 record. Reading it with toBool()
    // would give false even for 1.
    EXPECT_TRUE(detail1[U("HasTrack")].isDouble());
    EXPECT_EQ(detail1[U("HasTrack")].toInt(-1), 1);
    EXPECT_EQ(detail1[U("Track")].toInt(-1), 7);
    EXPECT_EQ(detail1[U("Genre")].toInt(-1), 17);
    EXPECT_EQ(objects[v1Path][U("title")].toString(), U("Old Song"));

    const QJsonObject riff = objects[riffPath][U("detail")].toObject();
    EXPECT_EQ(Keys(riff),
              (std::set<QString>{U("record"), U("Title"), U("Artist"), U("Album"), U("Date"), U("Comment")}));
    EXPECT_EQ(riff[U("record")].toString(), U("RIFFInfo"));
    // The date is passed on as text and not turned into a number like the years above.
    EXPECT_EQ(riff[U("Date")].toString(), U("2001"));
    EXPECT_EQ(objects[riffPath][U("title")].toString(), U("R"));

    const QJsonObject& midi = objects[midiPath];
    EXPECT_EQ(midi[U("kind")].toString(), U("MIDI"));
    EXPECT_EQ(midi[U("title")].toString(), U("曲名"));
    EXPECT_EQ(midi[U("artist")].toString(), U("(C)"));
    const QJsonObject midiDetail = midi[U("detail")].toObject();
    EXPECT_EQ(Keys(midiDetail), (std::set<QString>{U("record"), U("Format"), U("Tracks"), U("Division"),
                                                   U("Title"), U("Copyright")}));
    EXPECT_EQ(midiDetail[U("record")].toString(), U("MIDIInfo"));
    EXPECT_EQ(midiDetail[U("Division")].toInt(-1), 480);
    // The second track holds nothing but its end mark and still counts.
    EXPECT_EQ(midiDetail[U("Tracks")].toInt(-1), 2);

    // The title of a page keeps its line break; the test expects it exactly as it stands between
    // the tags.
    EXPECT_EQ(objects[pagePath][U("title")].toString(), U("Page \"quoted\"\n"));
    // Three hyphens stand for a field the reader has no value for.
    EXPECT_EQ(objects[pagePath][U("artist")].toString(), U("---"));
    EXPECT_TRUE(objects[pagePath][U("detail")].isNull());
    // A file without a reader of its own gets its extension as the kind, and still counts as a
    // success for the status.
    EXPECT_EQ(objects[textPath][U("kind")].toString(), U("txt"));
    EXPECT_EQ(objects[textPath][U("title")].toString(), U("---"));
    EXPECT_TRUE(objects[textPath][U("detail")].isNull());
}

// Builds a tree in which a.mid, sub/b.mid and sub/deeper/d.mid are the only files to be reported.
// Everything else has a midi name or content but must be passed over without an error.
TEST_F(CliInfo, FoldersSkipHiddenEntriesAndRecurseOnlyWhenAsked) {
    const Bytes midi = test::MidiFile(0, 96, {test::EndOfTrack()});
    Write(U("a.mid"), midi);
    Write(U(".hidden.mid"), midi);
    // x.mid is not hidden itself; it must be left out because its folder is.
    Write(U(".hiddenfolder/x.mid"), midi);
    Write(U("sub/b.mid"), midi);
    Write(U("sub/.c.mid"), midi);
    Write(U("sub/deeper/d.mid"), midi);
    // Opening a pipe for reading waits for a writer, so if info tried to read this entry the test
    // would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir_.filePath(U("pipe.mid"))).constData(), 0600), 0);
    // Names that are not UTF-8 would come out under a path that opens nothing; they are left out,
    // as the folder loader leaves them out.
    // QTemporaryDir cannot remove such names itself.
    struct RawNames {
        QByteArray root;
        // Works as a destructor so that the names are also removed when an ASSERT leaves the test
        // early, and it runs before dir_ is destroyed. The file goes before its folder, as rmdir()
        // removes only empty folders. Results are ignored, since some of the names may not exist
        // yet.
        ~RawNames() {
            ::unlink(QByteArray(root + "/\xFF.mid").constData());
            ::unlink(QByteArray(root + "/\xFEsub/e.mid").constData());
            ::rmdir(QByteArray(root + "/\xFEsub").constData());
        }
    } const raw{QFile::encodeName(Root())};
    const QByteArray& root = raw.root;
    // Plain system calls are used because a QString cannot carry these bytes unchanged.
    ASSERT_EQ(::mkdir(QByteArray(root + "/\xFEsub").constData(), 0700), 0);
    // A hex escape in C++ takes in every hex digit that follows. It ends here because neither "."
    // nor "s" is one; a name such as "\xFEab" would need splitting.
    for (const QByteArray& name : {QByteArray("/\xFF.mid"), QByteArray("/\xFEsub/e.mid")}) {
        const int fd = ::open(QByteArray(root + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << name.toStdString();
        ASSERT_EQ(::write(fd, midi.data(), midi.size()), static_cast<ssize_t>(midi.size()));
        ::close(fd);
    }

    // Only the set of paths matters in this test, not what was read from the files.
    const auto paths = [](const CliRun& run) {
        std::set<QString> found;
        for (const auto& [path, object] : JsonLines(run.out)) found.insert(path);
        return found;
    };
    // Without --recursive the folder sub is not entered, and the entries left out do not change
    // the status.
    const CliRun flat = Cli({U("info"), U("--json"), Root()});
    EXPECT_EQ(flat.exitCode, 0);
    EXPECT_EQ(paths(flat), (std::set<QString>{dir_.filePath(U("a.mid"))}));

    // Recursion goes down more than one level, but still skips .hiddenfolder and the hidden file
    // in sub.
    const CliRun deep = Cli({U("info"), U("--json"), U("--recursive"), Root()});
    EXPECT_EQ(deep.exitCode, 0);
    EXPECT_EQ(paths(deep), (std::set<QString>{dir_.filePath(U("a.mid")), dir_.filePath(U("sub/b.mid")),
                                              dir_.filePath(U("sub/deeper/d.mid"))}));
}

TEST_F(CliInfo, FailedPathsGiveErrorObjectsAndStatusOne) {
    const QString good = Write(U("good.mid"), test::MidiFile(0, 96, {test::EndOfTrack()}));
    const QString missing = dir_.filePath(U("missing.mp3"));
    const CliRun run = Cli({U("info"), U("--json"), good, missing});
    // One bad path makes the status 1, yet the good file is reported in full.
    EXPECT_EQ(run.exitCode, 1);
    auto objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[good][U("kind")].toString(), U("MIDI"));
    // A failed path has only path and error; the usual fields are absent rather than empty.
    EXPECT_EQ(Keys(objects[missing]), (std::set<QString>{U("path"), U("error")}));
    EXPECT_FALSE(objects[missing][U("error")].toString().isEmpty());

    // A page that cannot be read is a failure too; root reads every file, so only others can check it.
    if (::geteuid() != 0) {
        const QString locked = Write(U("locked.html"), B("<title>x</title>"));
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
        // The file exists and can be found, so this reaches the failure when opening it and not
        // the one for a missing path.
        const CliRun lockedRun = Cli({U("info"), U("--json"), locked});
        EXPECT_EQ(lockedRun.exitCode, 1);
        EXPECT_EQ(Keys(JsonLines(lockedRun.out)[locked]), (std::set<QString>{U("path"), U("error")}));
    }

    // The same good file on its own gives 0, so the 1 above came from the missing path.
    EXPECT_EQ(Cli({U("info"), U("--json"), good}).exitCode, 0);
}

TEST_F(CliInfo, TableShowsTheSameFields) {
    // The two trailing spaces tell the fields apart in the table: title is expected trimmed, while
    // Title in the detail keeps them.
    const QString path =
        Write(U("song.mid"),
              test::MidiFile(0, 96, {Cat({test::MetaEvent(0x03, B("Song  ")), test::EndOfTrack()})}));
    const CliRun run = Cli({U("info"), path});
    EXPECT_EQ(run.exitCode, 0);
    const QString out = QString::fromUtf8(run.out);
    EXPECT_TRUE(out.startsWith(path + QLatin1Char('\n'))) << run.out.toStdString();
    // " +" leaves the width of the column open, so the layout may change. The indent is fixed: two
    // spaces for the main fields and four for those inside detail.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\n  title +\"Song\"\n"))))
        << run.out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\n  detail +MIDIInfo\n"))))
        << run.out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\n    Title +\"Song  \"\n"))))
        << run.out.toStdString();
}

// Runs the same files twice: first without the option, where they must look like files of unknown
// type, then with it, where the tags must come out alike from every format.
TEST_F(CliInfo, ExtraFormatsAreReadOnlyWithTheirOption) {
    // In order: title, artist, album, comment and date. Of the date only the year is expected
    // back, so 2004-05-01 becomes 2004.
    const test::AudioTags tags{U("曲"), U("歌手"), U("盤"), U("注"), U("2004-05-01"), {}};
    // Runs parallel to kAllAudioFormats: a format added there needs its kind at the same position
    // here. OGG stands twice because two of the formats report the same kind.
    const char* const kinds[] = {"FLAC", "OGG", "OPUS", "OGG", "M4A", "WMA", "AIFF"};
    std::map<QString, QString> kindOf;
    int k = 0;
    for (test::AudioFormat format : test::kAllAudioFormats) {
        const QString extension = QString::fromLatin1(test::AudioExtension(format));
        // Files each expected kind under the path that Write() returns, which is the key of the
        // report as well. 185400 is the length in milliseconds.
        kindOf[Write(U("song.") + extension, test::AudioFile(format, tags, 185400))] = U(kinds[k++]);
    }

    const CliRun plain = Cli({U("info"), U("--json"), Root()});
    EXPECT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    for (const auto& [path, object] : JsonLines(plain.out)) {
        // Without the option the kind is just the extension in its own letter case, such as flac,
        // and no longer FLAC.
        EXPECT_EQ(object[U("kind")].toString(), QFileInfo(path).suffix()) << path.toStdString();
        EXPECT_EQ(object[U("title")].toString(), U("---")) << path.toStdString();
        EXPECT_TRUE(object[U("detail")].isNull()) << path.toStdString();
    }

    const CliRun run = Cli({U("info"), U("--json"), U("--extra-formats"), Root()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto objects = JsonLines(run.out);
    // Guards the loop below, which would check nothing if the report were empty.
    ASSERT_EQ(objects.size(), kindOf.size()) << run.out.toStdString();
    for (const auto& [path, object] : objects) {
        EXPECT_EQ(object[U("kind")].toString(), kindOf[path]) << path.toStdString();
        EXPECT_EQ(object[U("title")].toString(), U("曲")) << path.toStdString();
        EXPECT_EQ(object[U("artist")].toString(), U("歌手")) << path.toStdString();
        const QJsonObject detail = object[U("detail")].toObject();
        // The field names of this record are in small letters, unlike those of the ID3, RIFF and
        // MIDI records.
        EXPECT_EQ(Keys(detail), (std::set<QString>{U("record"), U("title"), U("artist"), U("album"),
                                                   U("comment"), U("year"), U("length_ms")}))
            << path.toStdString();
        EXPECT_EQ(detail[U("record")].toString(), U("TagLibDetails"));
        EXPECT_EQ(detail[U("album")].toString(), U("盤")) << path.toStdString();
        EXPECT_EQ(detail[U("comment")].toString(), U("注")) << path.toStdString();
        EXPECT_EQ(detail[U("year")].toInt(-1), 2004) << path.toStdString();
        // The tolerance is one per cent of 185400, so anything from 183546 to 187254 passes.
        EXPECT_NEAR(detail[U("length_ms")].toDouble(), 185400, 1854) << path.toStdString();
    }

    const CliRun table = Cli({U("info"), U("--extra-formats"), dir_.filePath(U("song.flac"))});
    EXPECT_EQ(table.exitCode, 0);
    const QString out = QString::fromUtf8(table.out);
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\n  detail +TagLibDetails\n"))))
        << table.out.toStdString();
    // For the FLAC file the table must show the exact length, without the tolerance used above.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\n    length_ms +185400\n"))))
        << table.out.toStdString();
}

// The title ends in byte 0xE9, which is é in cp1252. In cp932 it starts a two-byte character whose
// second byte is absent, so the replacement character U+FFFD is expected.
TEST_F(CliInfo, TextEncodingChoosesHowEightBitTagsAreRead) {
    const QString path = Write(
        U("latin.mp3"),
        test::Join({test::FakeAudio(64), test::Id3v1Trailer({.title = {std::byte{'C'}, std::byte{'a'},
                                                                       std::byte{'f'}, std::byte{0xE9}}})}));
    // For these bytes automatic detection has to agree with cp1252.
    const struct {
        const char* option;
        QString title;
    } cases[] = {
        {"--text-encoding=cp1252", U("Café")},
        {"--text-encoding=auto", U("Café")},
        {"--text-encoding=cp932", U("Caf\uFFFD")},
    };
    for (const auto& c : cases) {
        const CliRun run = Cli({U("info"), U("--json"), QString::fromLatin1(c.option), path});
        EXPECT_EQ(run.exitCode, 0) << c.option << run.err.toStdString();
        const auto objects = JsonLines(run.out);
        ASSERT_EQ(objects.size(), 1u) << c.option;
        // The map is const here, so operator[] is not available; with one object checked for,
        // begin() is that object.
        EXPECT_EQ(objects.begin()->second[U("title")].toString(), c.title) << c.option;
    }
    // Both commands take the option and must reject an unknown name in the same way, before
    // anything is written to stdout.
    for (const char* command : {"info", "rename"}) {
        const CliRun bad = Cli({QString::fromLatin1(command), U("--text-encoding=latin1"), path});
        EXPECT_EQ(bad.exitCode, 2) << command;
        EXPECT_TRUE(bad.err.contains("unknown text encoding 'latin1'")) << bad.err.toStdString();
        EXPECT_TRUE(bad.out.isEmpty()) << command;
    }
}

// No command, a command without a path, an unknown option and an unknown command all give 2;
// asking for help is no error.
TEST_F(CliInfo, UsageErrorsGiveStatusTwo) {
    EXPECT_EQ(Cli({}).exitCode, 2);
    EXPECT_EQ(Cli({U("info")}).exitCode, 2);
    EXPECT_EQ(Cli({U("info"), U("--frobnicate"), Root()}).exitCode, 2);
    EXPECT_EQ(Cli({U("no-such-command")}).exitCode, 2);
    EXPECT_EQ(Cli({U("--help")}).exitCode, 0);
}

// A usage error says what was wrong and how the command is used, on stderr only, in the GNU form.
TEST_F(CliInfo, UsageErrorsPrintTheMessageAndTheUsage) {
    // Each message is compared only with the start of stderr, so the entry for --json=yes leaves
    // the rest of the wording open. Errors before a command is known show the general usage, and
    // later ones name the command and show its own.
    const struct {
        QStringList args;
        const char* message;
        const char* usage;
    } cases[] = {
        {{}, "saffrel-cli: missing command\n", "Usage: saffrel-cli COMMAND "},
        {{U("frob")}, "saffrel-cli: unknown command 'frob'\n", "Usage: saffrel-cli COMMAND "},
        {{U("--frob")}, "saffrel-cli: unknown option '--frob'\n", "Usage: saffrel-cli COMMAND "},
        {{U("info")}, "saffrel-cli: info: no path given\n", "Usage: saffrel-cli info [OPTION]... PATH...\n"},
        {{U("info"), U("--frobnicate"), U("x")},
         "saffrel-cli: info: Unknown option 'frobnicate'.\n",
         "Usage: saffrel-cli info [OPTION]... PATH...\n"},
        {{U("info"), U("--json=yes"), U("x")}, "saffrel-cli: info: ", "Usage: saffrel-cli info "},
        {{U("rename"), U("--bogus"), U("x")},
         "saffrel-cli: rename: Unknown option 'bogus'.\n",
         "Usage: saffrel-cli rename [OPTION]... PATH...\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = Cli(c.args);
        // Names the failing arguments in each message, as the loop runs many cases through the
        // same lines.
        const std::string context = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.exitCode, 2) << context;
        EXPECT_TRUE(run.out.isEmpty()) << context;
        EXPECT_TRUE(run.err.startsWith(c.message)) << context << ": " << run.err.toStdString();
        // The usage is searched for anywhere in the text because it follows the message.
        EXPECT_TRUE(run.err.contains(c.usage)) << context << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("--help' for more information.\n")) << context;
    }
}

TEST_F(CliInfo, HelpAndVersionGoToStdoutWithStatusZero) {
    const CliRun version = Cli({U("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // The pattern accepts any version of three numbers, so a new release does not break the test;
    // "^" ties it to the very start of the output.
    EXPECT_TRUE(QString::fromUtf8(version.out)
                    .contains(QRegularExpression(
                        QStringLiteral("^saffrel-cli \\(Saffrel\\) [0-9]+\\.[0-9]+\\.[0-9]+\n"))))
        << version.out.toStdString();
    // The notice has to be the end of the output, and its leading line break makes it start on a
    // line of its own.
    EXPECT_TRUE(version.out.endsWith(
        "\nCopyright (C) 2027 The Saffrel developers\n"
        "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n"))
        << version.out.toStdString();

    // The mentions are looked up as parts of the text, one by one. The spaces around an option
    // such as "      --json " pin its indent and the gap before its description.
    const struct {
        QStringList args;
        QStringList mentions;
    } cases[] = {
        {{U("--help")},
         {U("Usage: saffrel-cli COMMAND"), U("info"), U("rename"), U("--version"), U("Exit status:")}},
        {{U("help")}, {U("Usage: saffrel-cli COMMAND")}},
        {{U("info"), U("--help")},
         {U("Usage: saffrel-cli info [OPTION]... PATH..."), U("      --json "), U("  -r, --recursive "),
          U("  -h, --help "), U("reads only whether the extra formats are switched on")}},
        {{U("rename"), U("-h")},
         {U("Usage: saffrel-cli rename [OPTION]... PATH..."), U("--to-title"), U("--modify"), U("--apply"),
          U("--json"), U("-r, --recursive"), U("SAFFREL_SETTINGS")}},
    };
    for (const auto& c : cases) {
        const CliRun run = Cli(c.args);
        const QString out = QString::fromUtf8(run.out);
        EXPECT_EQ(run.exitCode, 0) << c.args.join(QLatin1Char(' ')).toStdString();
        // Help that was asked for goes to stdout alone, the reverse of the usage errors above.
        EXPECT_TRUE(run.err.isEmpty());
        for (const QString& mention : c.mentions)
            EXPECT_TRUE(out.contains(mention)) << mention.toStdString() << "\n" << run.out.toStdString();
    }
}

// With --recursive the files come in the order the window's folder search gives them: level by level,
// the entries of each folder by their names with letter case folded.
TEST_F(CliInfo, RecursiveOrderFollowsTheFolderSearch) {
    const Bytes midi = test::MidiFile(0, 96, {test::EndOfTrack()});
    // Written in a mixed order, with names that differ in case such as B.mid and b, so neither the
    // order of creation nor plain byte order gives the expected result.
    const char* const names[] = {"b/deep/z.mid", "B.mid",    "a.mid",  "C/C2.mid",
                                 "b/b1.mid",     "C/c1.mid", "_u.mid", "A/x.mid"};
    for (const char* name : names) Write(U(name), midi);
    const CliRun run = Cli({U("info"), U("--json"), U("-r"), Root()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // JsonLines() would sort by path and hide the order, so the lines are read one at a time here.
    QStringList order;
    // The output ends with a line break, which leaves an empty last piece to skip. The prefix
    // removed is the root plus one slash.
    for (const QByteArray& line : run.out.split('\n'))
        if (!line.isEmpty())
            order << QJsonDocument::fromJson(line).object().value(U("path")).toString().mid(Root().size() +
                                                                                            1);
    // Three files of the top folder come first, then the four one level down, then the one two
    // levels down. "_u" leads because "_" is 0x5F and "a" is 0x61; folding to capitals instead
    // would put it after "A" at 0x41.
    EXPECT_EQ(order, (QStringList{U("_u.mid"), U("a.mid"), U("B.mid"), U("A/x.mid"), U("b/b1.mid"),
                                  U("C/c1.mid"), U("C/C2.mid"), U("b/deep/z.mid")}));
}

// The reader threads change nothing of the report: one thread and eight give the same bytes.
TEST_F(CliInfo, OneAndEightReadThreadsGiveTheSameReport) {
    test::AudioTags tags;
    tags.title = U("夜明けの歌");
    tags.artist = U("Artist");
    test::Id3v1Fields v1;
    v1.title = test::Ascii("v1 title");
    // The folder follows i % 5 and the type i % 6. As 5 and 6 have no common factor, every folder
    // gets every type: 600 files make 120 per folder, 20 of each type.
    for (int i = 0; i < 600; ++i) {
        const QString sub = i % 5 == 0 ? QString() : QStringLiteral("d%1/").arg(i % 5);
        const QString n = QString::number(i);
        switch (i % 6) {
            case 0:
                Write(sub + U("a") + n + U(".mp3"), Cat({test::FakeAudio(64), test::Id3v1Trailer(v1)}));
                break;
            case 1:
                Write(sub + U("m") + n + U(".mid"),
                      test::MidiFile(0, 96, {Cat({test::MetaEvent(0x03, B("seq")), test::EndOfTrack()})}));
                break;
            case 2:
                Write(sub + U("f") + n + U(".flac"), test::AudioFile(test::AudioFormat::Flac, tags));
                break;
            case 3:
                Write(sub + U("p") + n + U(".htm"), B("<title>page</title>"));
                break;
            case 4:
                // A file of zero bytes must not count as a failure, as the runs below expect
                // status 0.
                Write(sub + U("e") + n + U(".wav"), Bytes{});
                break;
            default:
                Write(sub + U("x") + n + U(".dat"), B("data"));
                break;
        }
    }
    // Sets the number of threads through the environment of the child process only; the test's own
    // environment stays as it is.
    const auto run = [&](const char* threads, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(U("SAFFREL_READ_THREADS"), U(threads));
        return test::RunCli(QStringLiteral(SAFFREL_CLI), args, env);
    };
    // A recursive table, recursive JSON that also reads the FLAC tags, and a table of only the 120
    // files directly under the root.
    for (const QStringList& options :
         {QStringList{U("-r")}, QStringList{U("--json"), U("-r"), U("--extra-formats")}, QStringList{}}) {
        const QStringList args = QStringList{U("info")} + options + QStringList{Root()};
        const CliRun one = run("1", args);
        const CliRun eight = run("8", args);
        EXPECT_EQ(one.exitCode, 0) << one.err.toStdString();
        EXPECT_EQ(eight.exitCode, one.exitCode);
        // Two empty reports would compare equal, so the reference must contain something.
        EXPECT_FALSE(one.out.isEmpty());
        // Compares the raw bytes, so the order of the files must be the same as well as what was
        // read from them.
        EXPECT_EQ(eight.out, one.out) << options.join(U(" ")).toStdString();
        EXPECT_EQ(eight.err, one.err);
    }
}

// A folder that the user may not read is one error entry; the rest of the tree is still listed.
TEST_F(CliInfo, AnUnreadableSubfolderIsOneErrorAndTheRestIsListed) {
    const Bytes midi = test::MidiFile(0, 96, {test::EndOfTrack()});
    Write(U("a.mid"), midi);
    Write(U("locked/b.mid"), midi);
    Write(U("open/c.mid"), midi);
    const QByteArray locked = QFile::encodeName(dir_.filePath(U("locked")));
    // The rights are taken away only after b.mid has been written, and given back right after the
    // run, before any check can end the test; otherwise the temporary folder could not be cleaned
    // up.
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    const CliRun run = test::RunCliBytes(QStringLiteral(SAFFREL_CLI),
                                         {"info", "--json", "--recursive", QFile::encodeName(Root())},
                                         QProcessEnvironment::systemEnvironment(), true);
    ::chmod(locked.constData(), 0700);
    // The run can report that rights do not hold back the process, for instance under an account
    // that may read everything. The test has nothing to check then.
    if (run.exitCode == test::kNoPermissionBits)
        GTEST_SKIP() << "permission bits cannot be made to apply here";
    EXPECT_EQ(run.exitCode, 1);
    auto objects = JsonLines(run.out);
    // Two files and one error: b.mid does not appear, since the folder holding it could not be
    // listed.
    EXPECT_EQ(objects.size(), 3u) << run.out.toStdString();
    EXPECT_EQ(objects[dir_.filePath(U("a.mid"))][U("kind")].toString(), U("MIDI"));
    EXPECT_EQ(objects[dir_.filePath(U("open/c.mid"))][U("kind")].toString(), U("MIDI"));
    // The entry for a folder has a trailing slash in its path, so the lookup needs it too.
    EXPECT_EQ(Keys(objects[dir_.filePath(U("locked/"))]), (std::set<QString>{U("path"), U("error")}));
}

// "\xFF.mp3" decoded the usual way becomes "\uFFFD.mp3", which may well be another file.
TEST_F(CliInfo, AnArgumentThatIsNotUtf8IsRefusedNotDecoded) {
    const Bytes midi = test::MidiFile(0, 96, {Cat({test::MetaEvent(0x03, B("Other")), test::EndOfTrack()})});
    // This is the file that a lossy decoding of the argument would open. Its track name Other
    // appears in the output only if that happens.
    const QString lookalike = Write(U("\uFFFD.mid"), midi);
    const QString good = Write(U("good.mid"), test::MidiFile(0, 96, {test::EndOfTrack()}));
    const QByteArray raw = QFile::encodeName(Root()) + "/\xFF.mid";
    // Both forms of output build the shown path, so both are checked.
    for (const bool json : {true, false}) {
        std::vector<QByteArray> args{"info"};
        if (json) args.push_back("--json");
        args.push_back(raw);
        args.push_back(QFile::encodeName(good));
        // The arguments go as bytes because a QStringList could not carry 0xFF to the CLI
        // unchanged.
        const CliRun run = test::RunCliBytes(QStringLiteral(SAFFREL_CLI), args);
        // The refused argument makes the status 1 but does not keep the good file after it from
        // being read.
        EXPECT_EQ(run.exitCode, 1) << json;
        EXPECT_FALSE(QString::fromUtf8(run.out).contains(lookalike)) << run.out.toStdString();
        EXPECT_FALSE(run.out.contains("Other")) << run.out.toStdString();
        // The byte is shown as the four characters \xFF, which cannot be mistaken for the
        // replacement character in the other file's name.
        const QString shown = Root() + U("/\\xFF.mid");
        if (json) {
            auto objects = JsonLines(run.out);
            ASSERT_EQ(objects.size(), 2u) << run.out.toStdString();
            EXPECT_EQ(Keys(objects[shown]), (std::set<QString>{U("path"), U("error")}))
                << run.out.toStdString();
            EXPECT_EQ(objects[good][U("kind")].toString(), U("MIDI"));
        } else {
            // In the table the escaped path is the heading and the error follows on an indented
            // line, where a readable file has its fields.
            EXPECT_TRUE(QString::fromUtf8(run.out).contains(shown + U("\n  error ")))
                << run.out.toStdString();
        }
    }
}

}  // namespace
}  // namespace saffrel
