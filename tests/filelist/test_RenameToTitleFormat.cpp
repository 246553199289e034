// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenameFixture.h"

#include "filelist/DetailText.h"
#include "filelist/FolderLoader.h"
#include "filelist/ItemFormatValues.h"
#include "filelist/ListCommands.h"
#include "filelist/RenameToTitle.h"
#include "support/AudioFileBuilder.h"
#include "support/Id3Builder.h"
#include "support/MidiBuilder.h"
#include "support/RiffBuilder.h"

namespace saffrel::test {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// An ID3v2 tag stands in front of the audio, so the audio is appended to the caller's tag, which
// is taken by value and returned.
Bytes WithAudio(Bytes tag) {
    const Bytes audio = FakeAudio(256);
    tag.insert(tag.end(), audio.begin(), audio.end());
    return tag;
}

// An ID3v1 tag is a trailer at the end of the file, so here the audio comes first, the reverse of
// WithAudio.
Bytes V1Mp3(const char* title, const char* artist, const char* year, std::uint8_t track) {
    Id3v1Fields f;
    f.title = Ascii(title);
    f.artist = Ascii(artist);
    f.year = Ascii(year);
    f.track = track;
    return Join({FakeAudio(256), Id3v1Trailer(f)});
}

// Files of every reader, loaded as a folder load adds them.
class RenameToTitleFormatTest : public RenameFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Items without a title must go through the format too; the tables expect a name for
        // notes.txt, whose title reads as ---. Tests of skipping turn this on themselves.
        session.settings.NoTitleSkip = 0;
    }

    // Returns the 1-based index of the new item, which is the count after adding. The item is left
    // checked, so tests that look at check marks clear them first.
    ItemIndex Load(const QString& name, const Bytes& bytes) {
        const QString path = dir.filePath(name);
        WriteFile(path, bytes);
        EXPECT_FALSE(saffrel::AddFile(session, path)) << name.toStdString();
        const ItemIndex index = session.list.Count();
        session.list.SetChecked(index, true);
        return index;
    }

    // The order is fixed by the tests: items 1 to 4 are MP3 files, 5 the MIDI file, 6 page.html
    // and 7 notes.txt. The next file a test loads becomes item 8.
    void LoadEveryKind() {
        // The track 3/12 and disc 1/2 carry totals; the formats and the preview use the number
        // before the slash.
        Load(U("v23.mp3"), WithAudio(Id3v2Builder(3)
                                         .Text("TIT2", 1, Utf16(U("白い夏"), false, true))
                                         .Text("TPE1", 0, Ascii("Band"))
                                         .Text("TALB", 0, Ascii("Best"))
                                         .Text("TYER", 0, Ascii("1999"))
                                         .Text("TRCK", 0, Ascii("3/12"))
                                         .Text("TPOS", 0, Ascii("1/2"))
                                         .Build()));
        Load(U("v22.mp3"), WithAudio(Id3v2Builder(2)
                                         .Text("TT2", 0, Ascii("Old"))
                                         .Text("TP1", 0, Ascii("Duo"))
                                         .Text("TRK", 0, Ascii("7"))
                                         .Build()));
        Load(U("v11.mp3"), V1Mp3("One", "Solo", "2005", 9));
        Load(U("rmp.mp3"),
             Rmp3File({InfoText("INAM", B("Riff")), InfoText("IART", B("R")), InfoText("IPRT", B("12"))}));
        Load(U("song.mid"),
             MidiFile(0, 480,
                      {Cat({MetaEvent(0x03, B("Midi")), MetaEvent(0x02, B("(c) Me")), EndOfTrack()})}));
        Load(U("page.html"), B("<html><head><title>Page</title></head></html>"));
        Load(U("notes.txt"), B("plain"));
    }

    void RenameAll() {
        RenameToTitle(session, true, TitleRenamePolicy::FromSettings(session.settings), reporter);
    }
};

TEST_F(RenameToTitleFormatTest, FormatsOverFilesOfEveryReader) {
    session.settings.LoadChk = 1;
    LoadEveryKind();
    // A bracketed part vanishes whole when its field is empty: [%track% ]%title% gives Midi with
    // no leading space, while the unbracketed %track1% %title% leaves one. %track% pads to two
    // digits and %track1% does not, so track 3 is 03 or 3. A doubled percent sign stands for one
    // literal sign.
    const struct {
        const char* format;
        std::vector<QString> names;
    } cases[] = {
        {"%title%", {U("白い夏"), U("Old"), U("One"), U("Riff"), U("Midi"), U("Page"), U("---")}},
        {"[%track% ]%title%",
         {U("03 白い夏"), U("07 Old"), U("09 One"), U("12 Riff"), U("Midi"), U("Page"), U("---")}},
        {"[%artist% - ]%title%",
         {U("Band - 白い夏"), U("Duo - Old"), U("Solo - One"), U("R - Riff"), U("(c) Me - Midi"), U("Page"),
          U("---")}},
        {"[%disc%-]%track1% %title%",
         {U("1-3 白い夏"), U("7 Old"), U("9 One"), U("12 Riff"), U(" Midi"), U(" Page"), U(" ---")}},
        {"[%album% ][(%year%) ]%title%",
         {U("Best (1999) 白い夏"), U("Old"), U("(2005) One"), U("Riff"), U("Midi"), U("Page"), U("---")}},
        {"%filename%_%kind%",
         {U("v23_MP3"), U("v22_MP3"), U("v11_MP3"), U("rmp_MP3"), U("song_MIDI"), U("page_HTML"),
          U("notes_txt")}},
        {"%%%title%%%",
         {U("%白い夏%"), U("%Old%"), U("%One%"), U("%Riff%"), U("%Midi%"), U("%Page%"), U("%---%")}},
    };
    for (const auto& c : cases) {
        session.settings.RenameFormat = U(c.format);
        RenameAll();
        EXPECT_EQ(RenameNames(), c.names) << c.format;
        // %filename% is the current base name, not the rename name the previous case left.
    }
    EXPECT_TRUE(ui.boxes.empty());
    // The runs set only the rename names in the list; the seven files must still be on disk.
    EXPECT_EQ(Names().size(), 7) << "manual mode renames no file";
}

// The kinds read through TagLib, each with a title, album, date, track and disc of its own.
TEST_F(RenameToTitleFormatTest, FormatsOverFilesOfTheExtraFormats) {
    session.settings.ExtraFormats = 1;
    // The track and disc texts differ on purpose: with a total, with a leading zero and plain.
    // Each is read as a number, so 08 gives 08 through %track% and 8 through %track1%, and 11/20
    // gives 11.
    const struct {
        AudioFormat format;
        const char* title;
        const char* track;
        const char* disc;
    } files[] = {
        {AudioFormat::Flac, "FlacTitle", "7/12", "2"}, {AudioFormat::OggVorbis, "Vorbis", "08", "1/2"},
        {AudioFormat::OggOpus, "Opus", "9", "3"},      {AudioFormat::OggFlac, "OggFlac", "10", "4"},
        {AudioFormat::Mp4, "Mp4", "11/20", "5/6"},     {AudioFormat::Asf, "Wma", "12", "6/9"},
        {AudioFormat::Aiff, "Aiff", "13/13", "7/7"},
    };
    for (const auto& f : files) {
        AudioTags tags;
        tags.title = U(f.title);
        tags.album = U("盤");
        // A full date, of which %year% takes the first four digits.
        tags.date = U("2004-05-01");
        tags.track = U(f.track);
        tags.disc = U(f.disc);
        Load(QString::fromUtf8(f.title) + QLatin1Char('.') + QString::fromLatin1(AudioExtension(f.format)),
             AudioFile(f.format, tags));
    }
    // A file with nothing but a title shows what missing fields leave behind. Text outside
    // brackets stays, so %album% - [%disc%-]%title% gives a name that begins with a space and a
    // hyphen.
    AudioTags bare;
    bare.title = U("Bare");
    Load(U("bare.flac"), AudioFile(AudioFormat::Flac, bare));

    const struct {
        const char* format;
        std::vector<QString> names;
    } cases[] = {
        {"[%track% ]%title%",
         {U("07 FlacTitle"), U("08 Vorbis"), U("09 Opus"), U("10 OggFlac"), U("11 Mp4"), U("12 Wma"),
          U("13 Aiff"), U("Bare")}},
        {"%album% - [%disc%-]%title%",
         {U("盤 - 2-FlacTitle"), U("盤 - 1-Vorbis"), U("盤 - 3-Opus"), U("盤 - 4-OggFlac"), U("盤 - 5-Mp4"),
          U("盤 - 6-Wma"), U("盤 - 7-Aiff"), U(" - Bare")}},
        {"[(%year%) ]%track1%.%title%",
         {U("(2004) 7.FlacTitle"), U("(2004) 8.Vorbis"), U("(2004) 9.Opus"), U("(2004) 10.OggFlac"),
          U("(2004) 11.Mp4"), U("(2004) 12.Wma"), U("(2004) 13.Aiff"), U(".Bare")}},
    };
    for (const auto& c : cases) {
        session.settings.RenameFormat = U(c.format);
        RenameAll();
        EXPECT_EQ(RenameNames(), c.names) << c.format;
    }
    EXPECT_TRUE(ui.boxes.empty());

    // The preview reads them as the rename does.
    ShowDetails(session, 1);
    const std::optional<RenameFormatValues> shown = ShownItemFormatValues(session);
    // The checks below dereference the optional, so the test stops here if it is empty.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Album, U("盤"));
    EXPECT_EQ(shown->Year, U("2004"));
    EXPECT_EQ(shown->Track, 7);
    EXPECT_EQ(shown->Disc, 2);
}

// The format uses artist and file name only, yet the skip depends on the title. The first item
// could become Band - untitled but keeps untitled, and notes.txt with its placeholder title is
// skipped as well.
TEST_F(RenameToTitleFormatTest, TheTestsOnTheTitleStillReadTheTitle) {
    Load(U("untitled.mp3"), WithAudio(Id3v2Builder(3).Text("TPE1", 0, Ascii("Band")).Build()));
    Load(U("notes.txt"), B("plain"));
    Load(U("titled.mp3"),
         WithAudio(Id3v2Builder(3).Text("TIT2", 0, Ascii("Song")).Text("TPE1", 0, Ascii("AC/DC")).Build()));
    // Load checked the items; clearing the marks lets the comparison below show which ones the run
    // set.
    for (ItemIndex i = 1; i <= 3; ++i) session.list.SetChecked(i, false);
    session.settings.RenameFormat = U("%artist% - %filename%");
    session.settings.NoTitleSkip = 1;
    session.settings.RenameErrChk = 1;
    session.settings.InjusticeChk = 1;
    RenameAll();
    EXPECT_EQ(RenameNames(), (std::vector<QString>{U("untitled"), U("notes"), U("AC/DC - titled")}))
        << "an item without a title is skipped whatever its format would give";
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true}))
        << "skipped items and the invalid name are checked";

    // The modify rules work on the whole new name, and the invalid-character test reads what they left.
    for (ItemIndex i = 1; i <= 3; ++i) session.list.SetChecked(i, false);
    session.settings.RenameModify = 1;
    session.settings.ReviceFlag = 1;
    // The slash in AC/DC is replaced by this text before the invalid-character test looks at the
    // name. AC_DC - titled passes it, and the third item stays unchecked.
    session.settings.ReviceText = U("_");
    // With this off, skipped items are no longer checked, which is why the first two also come out
    // false.
    session.settings.RenameErrChk = 0;
    RenameAll();
    EXPECT_EQ(RenameNames(), (std::vector<QString>{U("untitled"), U("notes"), U("AC_DC - titled")}));
    EXPECT_EQ(Checks(), (std::vector<bool>{false, false, false}));
}

TEST_F(RenameToTitleFormatTest, NoValueTakesAFileOutOfItsFolder) {
    // The folder has to exist. Otherwise the rename to sub/inside would fail for want of a folder,
    // and the case would say nothing about the name being refused.
    ASSERT_TRUE(QDir(dir.path()).mkdir(U("sub")));
    const struct {
        // Used as the whole new name through %artist%. The control-character value is written as
        // two literals because a hex escape takes in each hex digit that follows, and b is one.
        const char* artist;
        // Names with a slash are reported as holding an invalid character; a leading dot or a
        // control character gets the message for invalid or too long names.
        const char* reason;
    } cases[] = {
        {"../escaped", "リネーム名に不正な文字が含まれています"},
        {"sub/inside", "リネーム名に不正な文字が含まれています"},
        {"..", "リネーム名が無効 または 長すぎます"},
        {".hidden", "リネーム名が無効 または 長すぎます"},
        {"a\x01"
         "b",
         "リネーム名が無効 または 長すぎます"},
    };
    session.settings.AutoUpdate = 1;
    session.settings.RenameFormat = U("%artist%");
    for (const auto& c : cases) {
        // Emptying the list makes the victim file item 1 again in each case.
        session.list.RemoveAll();
        ui.boxes.clear();
        Load(U("victim.mp3"),
             WithAudio(Id3v2Builder(3).Text("TIT2", 0, Ascii("T")).Text("TPE1", 0, Ascii(c.artist)).Build()));
        RenameAll();
        EXPECT_EQ(Prompts(), std::vector<QString>{Lines(U(c.reason), U("ファイルに適応できませんでした"))})
            << c.artist;
        EXPECT_EQ(Names(), QStringList{U("victim.mp3")}) << c.artist;
        EXPECT_TRUE(QDir(dir.filePath(U("sub"))).isEmpty());
        // The path held in the list must still agree with the disk after a refused rename.
        EXPECT_EQ(Item(1).Location, PathOf(U("victim.mp3")));
        QFile::remove(PathOf(U("victim.mp3")));
    }
    // The value ../escaped would have put the file one level above the test folder, so that is the
    // place to look.
    EXPECT_FALSE(QFile::exists(QFileInfo(dir.path()).dir().filePath(U("escaped.mp3"))));
}

TEST_F(RenameToTitleFormatTest, AutomaticModeAppliesTheFormattedName) {
    LoadEveryKind();
    session.settings.AutoUpdate = 1;
    session.settings.RenameFormat = U("[%track% ][%artist% - ]%title%");
    // Page.html and notes.txt are unchecked and the run takes checked items only, so both keep
    // their names while the other five files are renamed on disk.
    session.list.SetChecked(6, false);
    session.list.SetChecked(7, false);
    RenameToTitle(session, false, TitleRenamePolicy::FromSettings(session.settings), reporter);
    EXPECT_TRUE(ui.boxes.empty());
    // The MIDI file has no track, so its first bracket drops out and the name starts with the
    // artist. Each file keeps its own extension.
    EXPECT_EQ(Names(),
              (QStringList{U("(c) Me - Midi.mid"), U("03 Band - 白い夏.mp3"), U("07 Duo - Old.mp3"),
                           U("09 Solo - One.mp3"), U("12 R - Riff.mp3"), U("notes.txt"), U("page.html")}));
}

TEST_F(RenameToTitleFormatTest, ThisItemTakesTheFormattedName) {
    LoadEveryKind();
    Load(U("untitled.mp3"),
         WithAudio(Id3v2Builder(3).Text("TPE1", 0, Ascii("Band")).Text("TRCK", 0, Ascii("5")).Build()));
    session.settings.RenameFormat = U("[%track% ]%artist%");
    session.settings.RenameModify = 1;  // plays no part for one item
    // The expected 03 Band keeps its lower-case letters although Upper is on, which shows the
    // modify rules are not applied here.
    session.settings.Upper = 1;
    session.list.SetSelected(1, true);
    CmdRenameToTitleThis(session, reporter);
    EXPECT_EQ(Item(1).RenameName, U("03 Band"));
    EXPECT_EQ(view.details.AlterTitle, U("03 Band"));

    // In automatic mode the refusal of an empty title still looks at the title itself.
    session.settings.AutoUpdate = 1;
    // The command works on the selected item, so the old selection is taken off before the next
    // one is set.
    session.list.SetSelected(1, false);
    session.list.SetSelected(8, true);
    CmdRenameToTitleThis(session, reporter);
    EXPECT_EQ(Prompts(), std::vector<QString>{U("タイトルが存在しないため適応できません")});
    EXPECT_TRUE(QFile::exists(PathOf(U("untitled.mp3"))));
    // The refusal stops the rename on disk only; the list still receives the formatted name, 05
    // from the track and Band from the artist.
    EXPECT_EQ(Item(8).RenameName, U("05 Band"));

    ui.boxes.clear();
    session.list.SetSelected(8, false);
    session.list.SetSelected(7, true);  // notes.txt, title "---"
    CmdRenameToTitleThis(session, reporter);
    EXPECT_TRUE(ui.boxes.empty());
    // This item has neither track nor artist, so the format yields no text of its own, and the
    // name expected is the placeholder title. Unlike the empty title of item 8, --- is not
    // refused.
    EXPECT_TRUE(QFile::exists(PathOf(U("---.txt"))));
}

TEST_F(RenameToTitleFormatTest, AStoredFormatThatIsRefusedChangesNothing) {
    LoadEveryKind();
    // The field name is misspelled deliberately. The format is put straight into the settings, so
    // the commands themselves have to notice it.
    session.settings.RenameFormat = U("[%track% ]%titel%");
    const std::vector<QString> before = RenameNames();
    const struct {
        const char* what;
        std::function<void()> run;
    } commands[] = {
        {"checked", [&] { CmdRenameToTitleChecked(session, reporter); }},
        {"all", [&] { CmdRenameToTitleAll(session, reporter); }},
        {"this",
         [&] {
             // The single-item command needs a selected item to get as far as the format. The last
             // entry does not care about the selection left behind.
             session.list.SetSelected(1, true);
             CmdRenameToTitleThis(session, reporter);
         }},
        {"the run itself", [&] { RenameAll(); }},
    };
    for (const auto& c : commands) {
        ui.boxes.clear();
        c.run();
        // Exactly one box means that no confirmation was asked before the error was shown. The
        // test stops here on another count because the lines below read boxes[0].
        ASSERT_EQ(ui.boxes.size(), 1u) << c.what << ": refused before any question";
        EXPECT_EQ(ui.boxes[0].prompt, U("リネーム名の形式に不明な項目があります\r\n%titel%")) << c.what;
        EXPECT_EQ(ui.boxes[0].title, U("設定"));
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(RenameNames(), before) << c.what;
        // A refused run must leave no busy state behind; a depth above zero would mean it was
        // entered and not left.
        EXPECT_EQ(ui.busyDepth, 0);
    }
}

TEST_F(RenameToTitleFormatTest, ThePreviewTakesTheItemTheDetailAreaShows) {
    LoadEveryKind();
    // With no item in the detail area the result is empty rather than a set of blank values, and
    // the same holds again after ClearDetails.
    EXPECT_FALSE(ShownItemFormatValues(session)) << "nothing shown yet";
    ShowDetails(session, 1);
    const std::optional<RenameFormatValues> shown = ShownItemFormatValues(session);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Title, U("白い夏"));
    EXPECT_EQ(shown->Album, U("Best"));
    EXPECT_EQ(shown->Year, U("1999"));
    // The tags hold the texts 3/12 and 1/2; the preview gets plain numbers without the totals.
    EXPECT_EQ(shown->Track, 3);
    EXPECT_EQ(shown->Disc, 1);
    EXPECT_EQ(shown->FileName, U("v23"));
    ClearDetails(session);
    EXPECT_FALSE(ShownItemFormatValues(session)) << "a cleared area shows no item";
}

}  // namespace
}  // namespace saffrel::test
