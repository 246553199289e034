#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "filelist/DetailText.h"
#include "filelist/FolderLoader.h"
#include "filelist/ListCommands.h"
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

class DetailTextTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    ScriptedInteraction ui;
    FakeMainView view;
    Session session{ui, view};

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        ClearDetails(session);
    }

    // Writes the file, adds it as a load would, pads the sizes and shows the item.
    ItemIndex ShowFile(const QString& name, const t::Bytes& bytes) {
        const QString path = tmp.path() + QLatin1Char('/') + name;
        t::WriteFile(path, bytes);
        EXPECT_FALSE(AddFile(session, path));
        PadSizeColumn(session.list);
        const ItemIndex index = session.list.Count();
        ShowDetails(session, index);
        return index;
    }
};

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
    EXPECT_EQ(view.details.FileDetail, QStringLiteral("アーティスト： Artist / アルバム： Album / コメント： --- / 年： 2004"));
    EXPECT_EQ(view.details.FileName, tmp.path() + QStringLiteral("/song.mp3"));
    EXPECT_EQ(view.details.Title, QStringLiteral("Title"));
    EXPECT_EQ(view.details.AlterTitle, QStringLiteral("song"));
    EXPECT_TRUE(view.details.AlterTitleEnabled);
    EXPECT_EQ(ui.busyDepth, 0);
}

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
    EXPECT_EQ(view.details.FileDetail, QStringLiteral("アーティスト： Band / アルバム： Record / コメント： nice / 年： 0"));
}

TEST_F(DetailTextTest, Mp3WithoutTagsShowsRiffInfoOrNothing) {
    ShowFile(QStringLiteral("rmp.mp3"),
             t::Rmp3File({t::InfoText("IART", t::B("Singer")), t::InfoText("ICRD", t::B("2001-02"))}));
    EXPECT_TRUE(view.details.FileInfo.endsWith(QStringLiteral("種類： MP3 (RMP)")));
    EXPECT_EQ(view.details.FileDetail, QStringLiteral("アーティスト： Singer / アルバム： --- / コメント： --- / 年： 2001-02"));

    ShowFile(QStringLiteral("bare.mp3"), t::FakeAudio(300));
    EXPECT_TRUE(view.details.FileInfo.endsWith(QStringLiteral(" バイト / 種類： MP3")));
    EXPECT_EQ(view.details.FileDetail, QStringLiteral("アーティスト： --- / アルバム： --- / コメント： --- / 年： ---"));

    // A RIFF file whose INFO holds only a title still counts as having no details.
    ShowFile(QStringLiteral("named.mp3"), t::Rmp3File({t::InfoText("INAM", t::B("Only a name"))}));
    EXPECT_TRUE(view.details.FileInfo.endsWith(QStringLiteral("種類： MP3")));
}

TEST_F(DetailTextTest, MidiShowsFormatDivisionTracksAndMissingCopyright) {
    const t::Bytes midi = t::MidiFile(1, 480, {t::Join({t::MetaEvent(0x03, t::B("Tune")), t::EndOfTrack()}),
                                               t::Join({t::NoteEvents(), t::EndOfTrack()})});
    ShowFile(QStringLiteral("tune.mid"), midi);
    EXPECT_EQ(view.details.FileInfo,
              QStringLiteral("サイズ： %1 バイト / 種類： MIDI (SMF Format 1)").arg(midi.size()));
    EXPECT_EQ(view.details.FileDetail, QStringLiteral("著作権： --- / 分解能： 480 / トラック数： 2"));

    const t::Bytes withCopyright =
        t::MidiFile(0, 96, {t::Join({t::MetaEvent(0x02, t::B("(C) 1999")), t::EndOfTrack()})});
    ShowFile(QStringLiteral("c.mid"), withCopyright);
    EXPECT_TRUE(view.details.FileInfo.endsWith(QStringLiteral("種類： MIDI (SMF Format 0)")));
    EXPECT_EQ(view.details.FileDetail, QStringLiteral("著作権： (C) 1999 / 分解能： 96 / トラック数： 1"));
}

TEST_F(DetailTextTest, OtherKindsShowTheKindAndOneSpace) {
    const std::pair<const char*, const char*> cases[] = {
        {"sound.wav", "サイズ： 4 バイト / 種類： WAVE "},
        {"a.txt", "サイズ： 4 バイト / 種類： txt "},
        {"README", "サイズ： 4 バイト / 種類：  "},
        {"page.html", "サイズ： 4 バイト / 種類： HTML "},
    };
    for (const auto& [name, info] : cases) {
        ShowFile(QString::fromUtf8(name), t::B("abcd"));
        EXPECT_EQ(view.details.FileInfo, QString::fromUtf8(info)) << name;
        EXPECT_EQ(view.details.FileDetail, QStringLiteral("---")) << name;
    }
}

TEST_F(DetailTextTest, ReadsTheFileAgainOnEveryShow) {
    const ItemIndex index = ShowFile(QStringLiteral("song.mp3"), Id3v1Mp3(1000));
    t::Id3v1Fields changed;
    changed.artist = t::Ascii("Someone else");
    t::WriteFile(tmp.path() + QStringLiteral("/song.mp3"), t::Join({t::FakeAudio(872), t::Id3v1Trailer(changed)}));
    ShowDetails(session, index);
    EXPECT_TRUE(view.details.FileDetail.startsWith(QStringLiteral("アーティスト： Someone else /")));
    // The size comes from the list, as loaded.
    EXPECT_TRUE(view.details.FileInfo.startsWith(QStringLiteral("サイズ： 1,000 バイト")));
}

TEST_F(DetailTextTest, TitleLosesOnlyItsOuterSpaces) {
    FileItem item;
    item.Title = QStringLiteral("  \tSpaced title \t ");
    item.SizeText = QStringLiteral("  12");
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
    session.CurrentItem = 0;
    view.details.FileInfo = QStringLiteral("kept");
    ShowDetails(session);  // no item is selected
    EXPECT_EQ(view.details.FileInfo, QStringLiteral("kept"));
    EXPECT_EQ(view.details.FileName, before.FileName);
    EXPECT_EQ(session.CurrentItem, 0);
    EXPECT_EQ(ui.busyDepth, 0);

    session.list.SetSelected(1, true);
    ShowDetails(session);
    EXPECT_EQ(session.CurrentItem, 1);
    EXPECT_EQ(view.details.FileInfo, QStringLiteral("サイズ： 1 バイト / 種類： txt "));
}

TEST_F(DetailTextTest, ShowingAnItemMakesItThePlayersSelectionAndAsksForItsPlayTime) {
    ShowFile(QStringLiteral("first.mp3"), t::FakeAudio(10));
    EXPECT_EQ(view.selectedMedia, tmp.path() + QStringLiteral("/first.mp3"));
    EXPECT_EQ(view.playTimeKinds, std::vector<QString>{QStringLiteral("MP3")});

    // The play time closes the size line of every kind, after the kind's own words.
    view.playTime = QStringLiteral(" / 演奏時間： 3:05");
    ShowFile(QStringLiteral("second.mp3"), t::FakeAudio(10));
    EXPECT_EQ(view.details.FileInfo, QStringLiteral("サイズ： 10 バイト / 種類： MP3 / 演奏時間： 3:05"));
    const QString path = tmp.path() + QStringLiteral("/b.wav");
    t::WriteFile(path, t::B("b"));
    ASSERT_FALSE(AddFile(session, path));
    ShowDetails(session, session.list.Count());
    EXPECT_EQ(view.details.FileInfo, QStringLiteral("サイズ： 1 バイト / 種類： WAVE  / 演奏時間： 3:05"));
    EXPECT_EQ(view.selectedMedia, path);
}

}  // namespace
