// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <memory>

#include "core/basFileControl.h"
#include "filelist/DetailText.h"
#include "filelist/FolderLoader.h"
#include "filelist/ListCommands.h"
#include "mediainfo/basMediaInfo.h"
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

// Checks the texts ShowDetails puts into the main view for one list item. A test builds a file's
// bytes in memory, writes them to a temporary directory, adds the item to the session's list and
// shows it; the fake view keeps the result in view.details, which is compared as whole lines or
// line ends. ShowFile goes through AddFile with the session's settings, while ShowExtraFormatFile
// sets kind, title and artist by hand. The list is never emptied within a test, so a repeated call
// adds another item and the newest one is at Count().
class DetailTextTest : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    ScriptedInteraction ui;
    FakeMainView view;
    std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    // Built from ui, view and *fs, so it must stay declared after them: members are initialised in
    // declaration order and destroyed in reverse.
    Session session{ui, view, *fs};

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a
        // directory that was not created.
        ASSERT_TRUE(tmp.isValid());
        ClearDetails(session);
    }

    // A file of the extra formats, loaded as a load with them switched on gives it its kind.
    ItemIndex ShowExtraFormatFile(const QString& name, const t::Bytes& bytes) {
        const QString path = tmp.path() + QLatin1Char('/') + name;
        t::WriteFile(path, bytes);
        FileItemResult made = MakeFileItem(path, session.settings);
        EXPECT_TRUE(made.item.has_value());
        // Passing true turns the extra formats on for this lookup alone. session.settings keeps
        // its own switch, under which the item just made got the plain extension as its kind.
        made.item->Kind = FileKindFromExtension(FileExtension(path), true);
        // The kind selects how the file is read, so it has to be replaced before this call; title
        // and artist then come from that reader.
        const MediaInfo info = ReadListInfo(path, made.item->Kind).info;
        made.item->Title = info.Title;
        made.item->Artist = info.Artist;
        session.list.Append(*made.item);
        // Padding puts spaces before the shorter sizes. The expected texts hold no such spaces, so
        // every test with several items also checks that ShowDetails strips them.
        PadSizeColumn(session.list);
        ShowDetails(session, session.list.Count());
        return session.list.Count();
    }

    // Writes the file, adds it as a load would, pads the sizes and shows the item.
    ItemIndex ShowFile(const QString& name, const t::Bytes& bytes) {
        const QString path = tmp.path() + QLatin1Char('/') + name;
        t::WriteFile(path, bytes);
        // A false result is what a successful add gives here.
        EXPECT_FALSE(AddFile(session, path));
        PadSizeColumn(session.list);
        // Positions in the list start at 1, so the count is also the position of the item just
        // added.
        const ItemIndex index = session.list.Count();
        ShowDetails(session, index);
        return index;
    }
};

// Gives an MP3 of exactly totalSize bytes: an ID3v1 tag takes the last 128, and filler audio takes
// the rest. For 1234567 that is 1234439 bytes of audio. totalSize must be at least 128, as the
// subtraction is unsigned and would wrap. The comment field stays unset, which is why the detail
// line shows --- for it.
t::Bytes Id3v1Mp3(std::size_t totalSize) {
    t::Id3v1Fields fields;
    fields.title = t::Ascii("Title");
    fields.artist = t::Ascii("Artist");
    fields.album = t::Ascii("Album");
    fields.year = t::Ascii("2004");
    return t::Join({t::FakeAudio(totalSize - 128), t::Id3v1Trailer(fields)});
}

TEST_F(DetailTextTest, Id3v1FileShowsSizeKindAndItsFields) {
    ShowFile(QStringLiteral("song.mp3"), Id3v1Mp3(1234567));
    EXPECT_EQ(view.details.FileInfo, QStringLiteral("サイズ： 1,234,567 バイト / 種類： MP3 (ID3v1)"));
    EXPECT_EQ(view.details.FileDetail,
              QStringLiteral("アーティスト： Artist / アルバム： Album / コメント： --- / 年： 2004"));
    EXPECT_EQ(view.details.FileName, tmp.path() + QStringLiteral("/song.mp3"));
    EXPECT_EQ(view.details.Title, QStringLiteral("Title"));
    // The alternative title is the file name without directory and extension, independent of the
    // title in the tag.
    EXPECT_EQ(view.details.AlterTitle, QStringLiteral("song"));
    EXPECT_TRUE(view.details.AlterTitleEnabled);
    // Back at zero, so a busy state entered during the load or the show was also left.
    EXPECT_EQ(ui.busyDepth, 0);
}

// The file carries both tag versions, and the ID3v2 one wins as a whole. Its frames have no year,
// and the 1999 in the trailer is not used to fill the gap: the line shows 0.
TEST_F(DetailTextTest, Id3v2FileUsesItsFramesAndZeroForAMissingYear) {
    const t::Bytes tag = t::Id3v2Builder(3)
                             .Text("TIT2", 0, t::Ascii("T2"))
                             .Text("TPE1", 0, t::Ascii("Band"))
                             .Text("TALB", 0, t::Ascii("Record"))
                             .Frame("COMM", t::CommentData(0, t::Ascii("desc"), t::Ascii("nice")))
                             .Build();
    t::Id3v1Fields trailer;
    trailer.artist = t::Ascii("ignored");
    trailer.year = t::Ascii("1999");
    ShowFile(QStringLiteral("v2.mp3"), t::Join({tag, t::FakeAudio(64), t::Id3v1Trailer(trailer)}));
    EXPECT_TRUE(view.details.FileInfo.endsWith(QStringLiteral(" バイト / 種類： MP3 (ID3v2)")));
    EXPECT_EQ(view.details.FileDetail,
              QStringLiteral("アーティスト： Band / アルバム： Record / コメント： nice / 年： 0"));
}

// Covers three files without ID3 tags: RIFF INFO with details, no tag at all, and INFO with a
// title only. A RIFF date is shown as written, 2001-02, and a missing year is --- here, not the 0
// of an ID3v2 tag.
TEST_F(DetailTextTest, Mp3WithoutTagsShowsRiffInfoOrNothing) {
    ShowFile(QStringLiteral("rmp.mp3"),
             t::Rmp3File({t::InfoText("IART", t::B("Singer")), t::InfoText("ICRD", t::B("2001-02"))}));
    EXPECT_TRUE(view.details.FileInfo.endsWith(QStringLiteral("種類： MP3 (RMP)")));
    EXPECT_EQ(view.details.FileDetail,
              QStringLiteral("アーティスト： Singer / アルバム： --- / コメント： --- / 年： 2001-02"));

    ShowFile(QStringLiteral("bare.mp3"), t::FakeAudio(300));
    EXPECT_TRUE(view.details.FileInfo.endsWith(QStringLiteral(" バイト / 種類： MP3")));
    EXPECT_EQ(view.details.FileDetail,
              QStringLiteral("アーティスト： --- / アルバム： --- / コメント： --- / 年： ---"));

    // A RIFF file whose INFO holds only a title still counts as having no details.
    ShowFile(QStringLiteral("named.mp3"), t::Rmp3File({t::InfoText("INAM", t::B("Only a name"))}));
    // Matching the end of the line also proves that no (RMP) follows the kind.
    EXPECT_TRUE(view.details.FileInfo.endsWith(QStringLiteral("種類： MP3")));
}

TEST_F(DetailTextTest, MidiShowsFormatDivisionTracksAndMissingCopyright) {
    const t::Bytes midi = t::MidiFile(1, 480,
                                      {t::Join({t::MetaEvent(0x03, t::B("Tune")), t::EndOfTrack()}),
                                       t::Join({t::NoteEvents(), t::EndOfTrack()})});
    ShowFile(QStringLiteral("tune.mid"), midi);
    // arg() inserts the size without thousands separators, so this expectation holds only while
    // the built file is smaller than 1,000 bytes.
    EXPECT_EQ(view.details.FileInfo,
              QStringLiteral("サイズ： %1 バイト / 種類： MIDI (SMF Format 1)").arg(midi.size()));
    EXPECT_EQ(view.details.FileDetail, QStringLiteral("著作権： --- / 分解能： 480 / トラック数： 2"));

    const t::Bytes withCopyright =
        t::MidiFile(0, 96, {t::Join({t::MetaEvent(0x02, t::B("(C) 1999")), t::EndOfTrack()})});
    ShowFile(QStringLiteral("c.mid"), withCopyright);
    EXPECT_TRUE(view.details.FileInfo.endsWith(QStringLiteral("種類： MIDI (SMF Format 0)")));
    EXPECT_EQ(view.details.FileDetail, QStringLiteral("著作権： (C) 1999 / 分解能： 96 / トラック数： 1"));
}

// Kinds without a detail layout of their own get --- as detail and a space after the kind. README
// has no extension, so its kind is empty and the two spaces stand next to each other.
TEST_F(DetailTextTest, OtherKindsShowTheKindAndOneSpace) {
    const std::pair<const char*, const char*> cases[] = {
        {"sound.wav", "サイズ： 4 バイト / 種類： WAVE "},
        {"a.txt", "サイズ： 4 バイト / 種類： txt "},
        {"README", "サイズ： 4 バイト / 種類：  "},
        {"page.html", "サイズ： 4 バイト / 種類： HTML "},
    };
    for (const auto& [name, info] : cases) {
        // The content is the same four bytes for each name, so the kind can come from the name
        // alone: wav and html map to WAVE and HTML, and txt stays as it is.
        ShowFile(QString::fromUtf8(name), t::B("abcd"));
        EXPECT_EQ(view.details.FileInfo, QString::fromUtf8(info)) << name;
        EXPECT_EQ(view.details.FileDetail, QStringLiteral("---")) << name;
    }
}

TEST_F(DetailTextTest, ReadsTheFileAgainOnEveryShow) {
    const ItemIndex index = ShowFile(QStringLiteral("song.mp3"), Id3v1Mp3(1000));
    t::Id3v1Fields changed;
    changed.artist = t::Ascii("Someone else");
    // 872 bytes of audio and the 128 of the trailer make 1,000 again, so the rewritten file is as
    // long as the first and differs in its tag.
    t::WriteFile(tmp.path() + QStringLiteral("/song.mp3"),
                 t::Join({t::FakeAudio(872), t::Id3v1Trailer(changed)}));
    ShowDetails(session, index);
    EXPECT_TRUE(view.details.FileDetail.startsWith(QStringLiteral("アーティスト： Someone else /")));
    // The size comes from the list, as loaded.
    EXPECT_TRUE(view.details.FileInfo.startsWith(QStringLiteral("サイズ： 1,000 バイト")));
}

// Only space characters are cut from the ends. The tab stops the cut on both sides, so the space
// between the title and the last tab survives; a trim of all white space would remove it too.
TEST_F(DetailTextTest, TitleLosesOnlyItsOuterSpaces) {
    FileItem item;
    item.Title = QStringLiteral("  \tSpaced title \t ");
    item.SizeText = QStringLiteral("  12");
    // No file exists at this path. The item is put together by hand, and the texts must come from
    // its own fields.
    item.Location = QStringLiteral("/nowhere/x.bin");
    item.Kind = QStringLiteral("bin");
    session.list.Append(item);
    ShowDetails(session, 1);
    EXPECT_EQ(view.details.Title, QStringLiteral("\tSpaced title \t"));
    EXPECT_EQ(view.details.FileInfo, QStringLiteral("サイズ： 12 バイト / 種類： bin "));
}

TEST_F(DetailTextTest, NothingSelectedLeavesEveryTextAlone) {
    ShowFile(QStringLiteral("a.txt"), t::B("x"));
    const DetailTexts before = view.details;
    // Showing the file made it the current item, so this is reset to let the later check prove
    // that a call without a selection leaves it at 0.
    session.CurrentItem = 0;
    // A marker that a rewrite of the text would replace.
    view.details.FileInfo = QStringLiteral("kept");
    ShowDetails(session);  // no item is selected
    EXPECT_EQ(view.details.FileInfo, QStringLiteral("kept"));
    EXPECT_EQ(view.details.FileName, before.FileName);
    EXPECT_EQ(session.CurrentItem, 0);
    EXPECT_EQ(ui.busyDepth, 0);

    // With a selection, the call without an index finds the item itself, makes it current and
    // writes the texts anew.
    session.list.SetSelected(1, true);
    ShowDetails(session);
    EXPECT_EQ(session.CurrentItem, 1);
    EXPECT_EQ(view.details.FileInfo, QStringLiteral("サイズ： 1 バイト / 種類： txt "));
}

TEST_F(DetailTextTest, ShowingAnItemMakesItThePlayersSelectionAndAsksForItsPlayTime) {
    ShowFile(QStringLiteral("first.mp3"), t::FakeAudio(10));
    EXPECT_EQ(view.selectedMedia, tmp.path() + QStringLiteral("/first.mp3"));
    // Comparing the whole vector shows that one display asks for the play time exactly once, and
    // with the item's kind.
    EXPECT_EQ(view.playTimeKinds, std::vector<QString>{QStringLiteral("MP3")});

    // The play time closes the size line of every kind, after the kind's own words.
    view.playTime = QStringLiteral(" / 演奏時間： 3:05");
    ShowFile(QStringLiteral("second.mp3"), t::FakeAudio(10));
    EXPECT_EQ(view.details.FileInfo, QStringLiteral("サイズ： 10 バイト / 種類： MP3 / 演奏時間： 3:05"));
    const QString path = tmp.path() + QStringLiteral("/b.wav");
    t::WriteFile(path, t::B("b"));
    ASSERT_FALSE(AddFile(session, path));
    ShowDetails(session, session.list.Count());
    // Two spaces stand before the slash: one ends the WAVE kind text and the other begins the play
    // time text.
    EXPECT_EQ(view.details.FileInfo, QStringLiteral("サイズ： 1 バイト / 種類： WAVE  / 演奏時間： 3:05"));
    EXPECT_EQ(view.selectedMedia, path);
}

TEST_F(DetailTextTest, ExtraFormatsShowTheMp3LayoutWithTheirOwnPlayTime) {
    const t::AudioTags tags{QStringLiteral("曲名"), QStringLiteral("歌手"),       QStringLiteral("盤"),
                            QStringLiteral("よい"), QStringLiteral("2004-05-01"), {}};
    // Runs parallel to kAllAudioFormats and is indexed by k, so a format added or moved there
    // needs the same change here. OGG stands twice because two of the formats share that kind.
    const char* const kinds[] = {"FLAC", "OGG", "OPUS", "OGG", "M4A", "WMA", "AIFF"};
    session.settings.LoadTime = 1;
    view.playTime = QStringLiteral(" / 演奏時間： 9:99");  // a media device's answer, never asked for
    int k = 0;
    for (t::AudioFormat format : t::kAllAudioFormats) {
        // 185400 ms is 185.4 seconds, shown as 3:05. The date in the tags, 2004-05-01, is cut to
        // its year in the detail line.
        const t::Bytes bytes = t::AudioFile(format, tags, 185400);
        const QString name = QStringLiteral("song.") + QString::fromLatin1(t::AudioExtension(format));
        ShowExtraFormatFile(name, bytes);
        const QString size = FormatSize(static_cast<qint64>(bytes.size()));
        EXPECT_EQ(view.details.FileInfo,
                  QStringLiteral("サイズ： ") + size + QStringLiteral(" バイト / 種類： ") +
                      QString::fromLatin1(kinds[k]) + QStringLiteral(" / 演奏時間： 3:05"))
            << name.toStdString();
        EXPECT_EQ(view.details.FileDetail,
                  QStringLiteral("アーティスト： 歌手 / アルバム： 盤 / コメント： よい / 年： 2004"))
            << name.toStdString();
        EXPECT_EQ(view.details.Title, QStringLiteral("曲名")) << name.toStdString();
        // The player is still given the file, although the play time does not come from it.
        EXPECT_EQ(view.selectedMedia, tmp.path() + QLatin1Char('/') + name);
        ++k;
    }
    EXPECT_TRUE(view.playTimeKinds.empty()) << "a media device was asked for a play time";
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(DetailTextTest, ExtraFormatsRoundThePlayTimeAndShowItOnlyWithLoadTimeOn) {
    // Halves round to the even second: 2.5 gives 2 and 3.5 gives 4. Rounding happens before the
    // split into minutes, so 59.5 becomes 1:00 and not 0:60. Minutes are not carried into hours:
    // 7500 seconds is 125:00.
    const std::pair<std::int64_t, const char*> cases[] = {{2500, " / 演奏時間： 0:02"},
                                                          {3500, " / 演奏時間： 0:04"},
                                                          {59500, " / 演奏時間： 1:00"},
                                                          {7500000, " / 演奏時間： 125:00"}};
    session.settings.LoadTime = 1;
    for (const auto& [length, text] : cases) {
        // Each pass overwrites the same file and adds one more item for it; the newest is the one
        // shown.
        ShowExtraFormatFile(QStringLiteral("t.flac"), t::AudioFile(t::AudioFormat::Flac, {}, length));
        EXPECT_TRUE(view.details.FileInfo.endsWith(QStringLiteral("種類： FLAC") + QString::fromUtf8(text)))
            << length << " " << view.details.FileInfo.toStdString();
    }
    // With LoadTime off the line ends at the kind, without even a trailing space, although the
    // file has a length.
    session.settings.LoadTime = 0;
    ShowExtraFormatFile(QStringLiteral("t.m4a"), t::AudioFile(t::AudioFormat::Mp4, {}, 185400));
    EXPECT_TRUE(view.details.FileInfo.endsWith(QStringLiteral(" バイト / 種類： M4A")))
        << view.details.FileInfo.toStdString();
    EXPECT_EQ(view.details.FileDetail,
              QStringLiteral("アーティスト： --- / アルバム： --- / コメント： --- / 年： 0"));
}

TEST_F(DetailTextTest, AnExtraFormatFileThatCannotBeParsedShowsEmptyFieldsAndNoTime) {
    session.settings.LoadTime = 1;
    // These are 15 bytes, the size expected below. The kind follows from the extension, so the WMA
    // layout is used even though reading fails; the length then counts as zero and shows as 0:00.
    ShowExtraFormatFile(QStringLiteral("broken.wma"), t::B("not an ASF file"));
    EXPECT_EQ(view.details.FileInfo, QStringLiteral("サイズ： 15 バイト / 種類： WMA / 演奏時間： 0:00"));
    EXPECT_EQ(view.details.FileDetail,
              QStringLiteral("アーティスト： --- / アルバム： --- / コメント： --- / 年： 0"));
}

// With the switch off, a load gives them the kind of their extension and the detail of any
// other kind, and the player is asked as it always is.
TEST_F(DetailTextTest, ExtraFormatsWithTheSwitchOffShowWhatTheyShowedBefore) {
    const t::AudioTags tags{QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("B"), {}, {}, {}};
    for (t::AudioFormat format : t::kAllAudioFormats) {
        const t::Bytes bytes = t::AudioFile(format, tags);
        const QString extension = QString::fromLatin1(t::AudioExtension(format));
        // Goes through AddFile with the settings untouched, unlike the other extra format tests.
        ShowFile(QStringLiteral("off.") + extension, bytes);
        // The kind is the extension in its own spelling, such as flac, and not the FLAC of a load
        // with the switch on.
        EXPECT_EQ(session.list.Item(session.list.Count()).Kind, extension);
        // The file does hold the title T, so the placeholder shows that its tags were not read.
        EXPECT_EQ(session.list.Item(session.list.Count()).Title, QStringLiteral("---"));
        EXPECT_EQ(view.details.FileInfo,
                  QStringLiteral("サイズ： ") + FormatSize(static_cast<qint64>(bytes.size())) +
                      QStringLiteral(" バイト / 種類： ") + extension + QLatin1Char(' '));
        EXPECT_EQ(view.details.FileDetail, QStringLiteral("---"));
        // The kinds pile up over the loop, so the last entry belongs to the file just shown.
        EXPECT_EQ(view.playTimeKinds.back(), extension);
    }
}

}  // namespace
