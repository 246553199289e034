// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <variant>

#include "core/basFileControl.h"
#include "mediainfo/TagLibInfo.h"
#include "mediainfo/basMediaInfo.h"
#include "mediainfo/basMediaInfoRecord.h"
#include "support/AudioFileBuilder.h"
#include "support/ByteFiles.h"

namespace saffrel {
namespace {

using test::AudioFile;
using test::AudioFormat;
using test::AudioTags;
using test::Bytes;

QString U(const char* text) { return QString::fromUtf8(text); }

std::string Name(AudioFormat format) { return test::AudioExtension(format); }

// Each test gets its own temporary directory, and QTemporaryDir deletes it with everything in it
// when the fixture is destroyed.
class TagLibFiles : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a path that
    // does not exist.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Write(const QString& name, const Bytes& bytes) {
        const QString path = dir_.filePath(name);
        test::WriteFile(path, bytes);
        return path;
    }
    // The file under the extension its format usually has.
    QString Write(AudioFormat format, const Bytes& bytes, const char* stem = "track") {
        // The stem is the same unless a caller names another, so repeated calls for one extension
        // give the same path. A test has to finish with a file before it writes the next one.
        return Write(U(stem) + QLatin1Char('.') + QString::fromLatin1(test::AudioExtension(format)), bytes);
    }
    // The true stands for the switch that turns the new kinds on. The test of the switch calls
    // FileKindFromExtension with false itself instead of going through here.
    static QString KindOf(const QString& path) { return FileKindFromExtension(FileExtension(path), true); }
    QTemporaryDir dir_;
};

TEST_F(TagLibFiles, EveryFormatGivesTitleAndArtistToTheList) {
    // Besides plain ASCII and Japanese, the sets hold a character beyond 16 bits (𝄞 takes two
    // QString units and four UTF-8 bytes) and a missing artist, which has to come back empty and
    // not as "---".
    const AudioTags tagSets[] = {
        {U("Plain Title"), U("Plain Artist"), {}, {}, {}, {}},
        {U("春の海 (二〇〇四年版)"), U("宮城道雄"), U("日本の音"), {}, {}, {}},
        {U("Beyond 𝄞 the plane"), U("Ünïcødé"), {}, {}, {}, {}},
        {U("Title only"), {}, {}, {}, {}, {}},
    };
    // Runs parallel to kAllAudioFormats, in the same order, with OGG twice because two formats
    // share that kind. A format added there needs its entry here, or kinds[k] reads past the end.
    const char* const kinds[] = {"FLAC", "OGG", "OPUS", "OGG", "M4A", "WMA", "AIFF"};
    int k = 0;
    for (AudioFormat format : test::kAllAudioFormats) {
        for (const AudioTags& tags : tagSets) {
            const QString path = Write(format, AudioFile(format, tags));
            ASSERT_EQ(KindOf(path), U(kinds[k])) << Name(format);
            const ListInfoResult got = ReadListInfo(path, KindOf(path));
            EXPECT_FALSE(got.error.has_value());
            EXPECT_EQ(got.info.Title, tags.title) << Name(format);
            EXPECT_EQ(got.info.Artist, tags.artist) << Name(format);
        }
        // Advances once per format, after all its tag sets, to stay in step with the outer loop.
        ++k;
    }
}

TEST_F(TagLibFiles, DetailsCarryAlbumCommentYearAndThePlayTime) {
    const AudioTags full{U("曲"), U("歌手"), U("アルバム"), U("コメント欄"), U("2004-05-01"), {}};
    const AudioTags bare{U("曲"), {}, {}, {}, {}, {}};
    for (AudioFormat format : test::kAllAudioFormats) {
        // A fraction of a minute, a very short file and a full hour.
        for (const std::int64_t lengthMs : {185400LL, 2500LL, 3600000LL}) {
            const QString path = Write(format, AudioFile(format, full, lengthMs));
            const TagLibDetails got = ReadTagLibDetails(path, KindOf(path));
            EXPECT_EQ(got.Title, full.title) << Name(format);
            EXPECT_EQ(got.Artist, full.artist) << Name(format);
            EXPECT_EQ(got.Album, full.album) << Name(format);
            EXPECT_EQ(got.Comment, full.comment) << Name(format);
            EXPECT_EQ(got.Year, 2004) << Name(format);
            // The tolerance is one percent of the length asked for: 25 ms for 2500, 1854 ms for
            // 185400 and 36 seconds for the hour.
            EXPECT_LE(std::abs(static_cast<double>(got.LengthMs - lengthMs)), lengthMs * 0.01)
                << Name(format) << " " << got.LengthMs << " for " << lengthMs;
        }
        // Absent fields have to read as empty texts and year 0. An empty and a null QString
        // compare equal, so either passes.
        const QString path = Write(format, AudioFile(format, bare));
        const TagLibDetails got = ReadTagLibDetails(path, KindOf(path));
        EXPECT_EQ(got.Artist, QString()) << Name(format);
        EXPECT_EQ(got.Album, QString()) << Name(format);
        EXPECT_EQ(got.Comment, QString()) << Name(format);
        EXPECT_EQ(got.Year, 0) << Name(format);
    }
}

TEST_F(TagLibFiles, YearIsTheLeadingNumberOfTheDate) {
    // Reading stops at the first character that is no ASCII digit: "2004-05-01" gives 2004 and
    // "1960s" gives 1960. Full-width digits do not count, so that date gives 0, the same result as
    // for "unknown" and for a real "0".
    const std::pair<const char*, int> cases[] = {{"1999", 1999}, {"2004-05-01", 2004}, {"1960s", 1960},
                                                 {"unknown", 0}, {"２００４", 0},      {"0", 0}};
    for (const auto& [date, year] : cases) {
        const QString path =
            Write(AudioFormat::Flac, AudioFile(AudioFormat::Flac, {U("T"), {}, {}, {}, U(date), {}}));
        EXPECT_EQ(ReadTagLibDetails(path, U("FLAC")).Year, year) << date;
    }
}

// Vorbis comments may repeat a field; the first one stands.
TEST_F(TagLibFiles, OnlyTheFirstValueOfARepeatedFieldIsTaken) {
    // The last member adds whole NAME=value fields to the comments, so the file holds two titles
    // and two artists. Only formats that store their tags as Vorbis comments can take them in this
    // form.
    AudioTags tags{U("First"), U("Lead"), {}, {}, {}, {U("TITLE=Second"), U("ARTIST=Backing")}};
    for (AudioFormat format : {AudioFormat::Flac, AudioFormat::OggVorbis, AudioFormat::OggOpus}) {
        const QString path = Write(format, AudioFile(format, tags));
        const MediaInfo got = ReadListInfo(path, KindOf(path)).info;
        EXPECT_EQ(got.Title, U("First")) << Name(format);
        EXPECT_EQ(got.Artist, U("Lead")) << Name(format);
    }
}

TEST_F(TagLibFiles, TrailingSpacesGoAsForTheOtherKindsLeadingOnesStay) {
    // Only spaces are cut, and only at the end: "Band \t " loses the space after the tab, then the
    // tab stops the cut and the space before it stays. The two leading spaces of the title stay as
    // well.
    const AudioTags tags{U("  Spaced title  "), U("Band \t "), {}, {}, {}, {}};
    for (AudioFormat format : test::kAllAudioFormats) {
        const QString path = Write(format, AudioFile(format, tags));
        const ListInfoResult listed = ReadListInfo(path, KindOf(path));
        EXPECT_EQ(listed.info.Title, U("  Spaced title")) << Name(format);
        EXPECT_EQ(listed.info.Artist, U("Band \t")) << Name(format);
        // The reading that also returns the record has to trim the title in the same way as the
        // plain list reading.
        EXPECT_EQ(ReadListInfoWithRecord(path, KindOf(path)).result.info.Title, U("  Spaced title"))
            << Name(format);
    }
}

// Which Ogg codec a file holds is read from its first packet, whatever its extension.
TEST_F(TagLibFiles, OggFilesAreReadByTheirCodec) {
    const AudioTags tags{U("Ogg"), U("Codec"), {}, {}, {}, {}};
    for (AudioFormat format : {AudioFormat::OggVorbis, AudioFormat::OggOpus, AudioFormat::OggFlac}) {
        for (const char* name : {"a.ogg", "a.oga"}) {
            // The same bytes are read under both names with the kind OGG, so a difference between
            // codecs can only come from the content.
            const QString path = Write(U(name), AudioFile(format, tags, 4000));
            const TagLibDetails got = ReadTagLibDetails(path, U("OGG"));
            EXPECT_EQ(got.Title, U("Ogg")) << Name(format) << " as " << name;
            EXPECT_NEAR(static_cast<double>(got.LengthMs), 4000, 40) << Name(format) << " as " << name;
        }
    }
    // An Opus file under its own extension is only ever an Opus file.
    const QString vorbis = Write(U("vorbis.opus"), AudioFile(AudioFormat::OggVorbis, tags));
    // Unlike OGG, the kind OPUS does not look for another codec: a valid Vorbis file gives an
    // empty title here.
    EXPECT_EQ(ReadTagLibInfo(vorbis, U("OPUS")).Title, QString());
}

TEST_F(TagLibFiles, TheRecordIsTheDetailsAndTheListNeedsNoAudioProperties) {
    const AudioTags tags{U("Song"), U("Band"), U("LP"), {}, U("1987"), {}};
    for (AudioFormat format : test::kAllAudioFormats) {
        // Kept in a variable so that the file on disk and the parse from memory further down work
        // on identical bytes.
        const Bytes bytes = AudioFile(format, tags, 185400);
        const QString path = Write(format, bytes);
        const ListInfoWithRecord read = ReadListInfoWithRecord(path, KindOf(path));
        // Has to be fatal, since std::get on the next line throws if the variant holds another
        // type.
        ASSERT_TRUE(std::holds_alternative<TagLibDetails>(read.record)) << Name(format);
        const TagLibDetails& record = std::get<TagLibDetails>(read.record);
        EXPECT_EQ(record.Album, U("LP")) << Name(format);
        EXPECT_EQ(record.Year, 1987) << Name(format);
        EXPECT_GT(record.LengthMs, 0) << Name(format);
        EXPECT_EQ(read.result.info.Title, ReadListInfo(path, KindOf(path)).info.Title) << Name(format);

        // The same reading over the bytes in memory.
        const TagLibDetails parsed = ParseTagLibDetails(bytes, KindOf(path), true);
        EXPECT_EQ(parsed.Title, record.Title) << Name(format);
        EXPECT_EQ(parsed.LengthMs, record.LengthMs) << Name(format);
        // The last argument asks for the audio properties. Without it the tags are still parsed
        // but the length stays 0, which is what a list load relies on to read less.
        EXPECT_EQ(ParseTagLibDetails(bytes, KindOf(path), false).LengthMs, 0) << Name(format);

        // A load reads fewer bytes than a detail reading, which also reads the audio headers:
        // the Ogg formats find their length on the last page.
        TagLibReadCount list, detail;
        ReadTagLibInfo(path, KindOf(path), &list);
        ReadTagLibDetails(path, KindOf(path), &detail);
        // Without this check, a counter that was never filled would pass the comparison below with
        // 0 bytes. Equal counts are allowed there, as the length need not cost extra bytes in
        // every format.
        EXPECT_GT(list.calls, 0u) << Name(format);
        EXPECT_LE(list.bytes, detail.bytes) << Name(format);
    }
}

// With the switch off nothing of the new readers is seen: the files keep the kind of their
// extension, no reader, "---", and the player passes them by.
TEST_F(TagLibFiles, WithTheSwitchOffEveryFileBehavesAsBefore) {
    const AudioTags tags{U("Hidden"), U("Away"), {}, {}, {}, {}};
    for (AudioFormat format : test::kAllAudioFormats) {
        const QString path = Write(format, AudioFile(format, tags));
        // With false the kind is just the extension, which none of the TagLib readers answers to.
        const QString kind = FileKindFromExtension(FileExtension(path), false);
        EXPECT_EQ(kind, QString::fromLatin1(test::AudioExtension(format))) << Name(format);
        const ListInfoWithRecord read = ReadListInfoWithRecord(path, kind);
        // "---" marks a kind without a reader. A file whose reader ran but found nothing gives an
        // empty text instead, as the next test shows.
        EXPECT_EQ(read.result.info.Title, U("---")) << Name(format);
        EXPECT_EQ(read.result.info.Artist, U("---")) << Name(format);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(read.record)) << Name(format);
        EXPECT_EQ(ReadListInfo(path, kind).info.Title, U("---")) << Name(format);
        EXPECT_FALSE(IsMediaKind(kind, false)) << Name(format);
        // The reader itself serves only the named kinds.
        EXPECT_EQ(ReadTagLibInfo(path, kind).Title, QString()) << Name(format);
    }
}

TEST_F(TagLibFiles, AFileOfAnotherFormatUnderANewExtensionGivesEmptyTexts) {
    // The extension alone picks the reader: valid FLAC data under another name is not recognised
    // by its content. The result is empty texts and length 0, with no error reported.
    const Bytes flac = AudioFile(AudioFormat::Flac, {U("T"), U("A"), {}, {}, {}, {}});
    for (const char* name : {"a.m4a", "a.wma", "a.aiff", "a.ogg", "a.opus", "a.mp4"}) {
        const QString path = Write(U(name), flac);
        const ListInfoResult got = ReadListInfo(path, KindOf(path));
        EXPECT_EQ(got.info.Title, QString()) << name;
        EXPECT_EQ(got.info.Artist, QString()) << name;
        EXPECT_FALSE(got.error.has_value()) << name;
        EXPECT_EQ(ReadTagLibDetails(path, KindOf(path)).LengthMs, 0) << name;
    }
    // Here the extension promises FLAC and the content is no audio at all, which also ends in an
    // empty title.
    const QString text = Write(U("notes.flac"), test::B("Just some text, not audio at all.\n"));
    EXPECT_EQ(ReadListInfo(text, U("FLAC")).info.Title, QString());
}

TEST_F(TagLibFiles, ALinkToAFileIsReadLikeTheFile) {
    const QString target =
        Write(AudioFormat::Flac, AudioFile(AudioFormat::Flac, {U("Linked"), {}, {}, {}, {}, {}}));
    const QString link = dir_.filePath(U("link.flac"));
    // Fatal, because without the link the reading below would fail for a reason that has nothing
    // to do with the reader.
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(ReadTagLibInfo(link, U("FLAC")).Title, U("Linked"));
}

// Pictures are read along with the tags: a large one still leaves the title found.
TEST_F(TagLibFiles, APictureBeforeTheCommentsIsPassed) {
    // 3 << 20 is 3,145,728, so the picture makes up nearly the whole file and the title lies
    // behind it.
    const QString path =
        Write(U("cover.flac"), test::FlacWithPicture({U("Under the picture"), {}, {}, {}, {}, {}}, 3 << 20));
    TagLibReadCount count;
    EXPECT_EQ(ReadTagLibInfo(path, U("FLAC"), &count).Title, U("Under the picture"));
    // Allows for the picture being read and passed over once more, but fails if the reader goes
    // through the file more than twice, which for this one means about 6 MiB.
    EXPECT_LE(count.bytes, 2 * QFileInfo(path).size());
}

}  // namespace
}  // namespace saffrel
