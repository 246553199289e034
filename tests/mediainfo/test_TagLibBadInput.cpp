// SPDX-License-Identifier: GPL-3.0-or-later
// Broken, hostile and odd inputs of the TagLib reader: empty texts, never a crash, a hang or a read
// without bound. The deep nestings below overflow the stack of a plain TagLib reading.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <random>

#include "core/basFileControl.h"
#include "mediainfo/TagLibInfo.h"
#include "mediainfo/basMediaInfo.h"
#include "support/AudioFileBuilder.h"
#include "support/ByteFiles.h"

namespace saffrel {
namespace {

using test::AudioFile;
using test::AudioFormat;
using test::AudioTags;
using test::Bytes;
using test::PutBE;
using test::PutLE;
using test::PutText;

QString U(const char* text) { return QString::fromUtf8(text); }

const AudioTags kTags{U("Title"), U("Artist"), U("Album"), U("Comment"), U("2001"), {}};

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

class TagLibBadInput : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Write(const QString& name, const Bytes& bytes) {
        const QString path = dir_.filePath(name);
        test::WriteFile(path, bytes);
        return path;
    }
    // Every reading of the file; each must give empty texts and stay within a few times the file.
    void ExpectNothing(const char* name, const Bytes& bytes) {
        const QString path = Write(U(name), bytes);
        const QString kind = FileKindFromExtension(FileExtension(path), true);
        TagLibReadCount listed, detailed, renamed;
        const MediaInfo info = ReadTagLibInfo(path, kind, &listed);
        const TagLibDetails details = ReadTagLibDetails(path, kind, &detailed);
        const ExtraMediaFields fields = ReadTagLibExtraFields(path, kind, &renamed);
        EXPECT_EQ(info.Title, QString()) << name;
        EXPECT_EQ(info.Artist, QString()) << name;
        EXPECT_EQ(details.Title, QString()) << name;
        EXPECT_EQ(details.LengthMs, 0) << name;
        EXPECT_EQ(fields.Album, QString()) << name;
        EXPECT_EQ(fields.Track, 0) << name;
        ExpectBounded(name, bytes.size(), listed);
        ExpectBounded(name, bytes.size(), detailed);
        ExpectBounded(name, bytes.size(), renamed);
    }
    static void ExpectBounded(const char* name, std::size_t size, const TagLibReadCount& count) {
        EXPECT_LE(count.bytes, 4 * size + 4096) << name;
    }
    QTemporaryDir dir_;
};

TEST_F(TagLibBadInput, EmptyFilesOfEveryKind) {
    for (const char* name :
         {"e.flac", "e.ogg", "e.oga", "e.opus", "e.m4a", "e.mp4", "e.m4v", "e.wma", "e.aif", "e.aiff"})
        ExpectNothing(name, {});
}

// Every cut of every format: whatever the reader still makes of it, it ends, and within bounds.
TEST_F(TagLibBadInput, EveryTruncationOfEveryFormat) {
    for (AudioFormat format : test::kAllAudioFormats) {
        const Bytes whole = AudioFile(format, kTags);
        const QString kind =
            FileKindFromExtension(QString::fromLatin1(test::AudioExtension(format)).toUpper(), true);
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            const QString path = Write(U("cut.") + QString::fromLatin1(test::AudioExtension(format)), part);
            TagLibReadCount count;
            const TagLibDetails got = ReadTagLibDetails(path, kind, &count);
            ExpectBounded(test::AudioExtension(format), part.size(), count);
            // A title can only come from bytes that were there.
            if (!got.Title.isEmpty()) {
                EXPECT_EQ(got.Title, kTags.title) << test::AudioExtension(format) << " cut " << cut;
            }
        }
    }
}

TEST_F(TagLibBadInput, RandomDamageToEveryFormat) {
    std::mt19937 random(20240501);
    for (AudioFormat format : test::kAllAudioFormats) {
        const Bytes whole = AudioFile(format, kTags);
        const QString kind =
            FileKindFromExtension(QString::fromLatin1(test::AudioExtension(format)).toUpper(), true);
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = whole;
            const int flips = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < flips; ++i) {
                const std::size_t at = random() % damaged.size();
                // Sizes and counts are what parsers trust: make them huge or zero as often as odd.
                const unsigned pick = random() % 3;
                damaged[at] = static_cast<std::byte>(pick == 0 ? 0xFF : pick == 1 ? 0x00 : random() & 0xFF);
            }
            TagLibReadCount count;
            ReadTagLibDetails(Write(U("hurt.") + QString::fromLatin1(test::AudioExtension(format)), damaged),
                              kind, &count);
            ExpectBounded(test::AudioExtension(format), damaged.size(), count);
            ParseTagLibDetails(damaged, kind, true);
        }
    }
}

Bytes FlacHead() {
    const Bytes whole = AudioFile(AudioFormat::Flac, kTags);
    return Bytes(whole.begin(), whole.begin() + 4 + 4 + 34);  // "fLaC" and the stream info
}

TEST_F(TagLibBadInput, AFlacPictureThatClaimsMoreThanTheFileHolds) {
    // A picture block of the largest size a block can claim, 16 MiB, in a file of a few bytes.
    Bytes block = FlacHead();
    block.push_back(std::byte{6});
    PutBE(block, 0xFFFFFF, 3);
    block.insert(block.end(), 100, std::byte{0});
    ExpectNothing("block.flac", block);

    // A picture whose data claims 4 GiB inside a block of sound size: the picture is passed over
    // and the comment block after it is still read.
    Bytes picture;
    PutBE(picture, 3, 4);
    PutBE(picture, 9, 4);
    PutText(picture, "image/png");
    PutBE(picture, 0, 4);
    for (int i = 0; i < 4; ++i) PutBE(picture, 1, 4);
    PutBE(picture, 0xFFFFFFFF, 4);
    picture.insert(picture.end(), 64, std::byte{0x5A});
    Bytes file = FlacHead();
    file.push_back(std::byte{6});
    PutBE(file, picture.size(), 3);
    Append(file, picture);
    const Bytes whole = AudioFile(AudioFormat::Flac, kTags);
    file.insert(file.end(), whole.begin() + 42, whole.end());
    const QString path = Write(U("picture.flac"), file);
    TagLibReadCount count;
    EXPECT_EQ(ReadTagLibInfo(path, U("FLAC"), &count).Title, kTags.title);
    ExpectBounded("picture.flac", file.size(), count);
}

Bytes Ftyp() {
    Bytes out;
    PutBE(out, 16, 4);
    PutText(out, "ftypM4A ");
    PutBE(out, 0, 4);
    return out;
}

TEST_F(TagLibBadInput, Mp4AtomsNestedDeeperThanAnyStackHolds) {
    constexpr std::uint64_t depth = 200000;
    Bytes file = Ftyp();
    for (std::uint64_t level = 0; level < depth; ++level) {
        PutBE(file, 8 * (depth - level), 4);
        PutText(file, level % 2 ? "trak" : "moov");
    }
    ExpectNothing("deep.m4a", file);
}

TEST_F(TagLibBadInput, Mp4AtomSizesThatOverflowOrStandStill) {
    const struct {
        const char* name;
        std::uint32_t size;
        const char* type;
        std::uint64_t largeSize;  // written when size is 1
    } cases[] = {
        {"long-max.m4a", 1, "moov", 0x7FFFFFFFFFFFFFFFULL},  // the end lies past every offset
        {"wraps.m4a", 1, "free", 0xFFFFFFFFFFFFFFF8ULL},     // as a signed size, it points backwards
        {"small-large.m4a", 1, "moov", 4},                   // smaller than its own header
        {"zero-large.m4a", 1, "free", 0},
        {"tiny.m4a", 4, "moov", 0},
        {"beyond.m4a", 0x7FFFFFFF, "moov", 0},
    };
    for (const auto& c : cases) {
        Bytes file = Ftyp();
        PutBE(file, c.size, 4);
        PutText(file, c.type);
        if (c.size == 1) PutBE(file, c.largeSize, 8);
        file.insert(file.end(), 64, std::byte{0});
        ExpectNothing(c.name, file);
    }
    // Atoms of size 0 reach to the end of the file; a thousand of them inside each other.
    Bytes zeros = Ftyp();
    for (int i = 0; i < 1000; ++i) {
        PutBE(zeros, 0, 4);
        PutText(zeros, i % 2 ? "udta" : "moov");
    }
    ExpectNothing("zeros.m4a", zeros);
}

// A chapter frame holds frames, which may be chapter frames: an ID3v2 tag can nest them as deep
// as its size allows.
Bytes NestedChapterTag(int depth) {
    // Written from the outside in, each frame's size known from the levels inside it.
    constexpr std::size_t kLeaf = 10 + 2, kLevel = 10 + 18;
    Bytes inner;
    for (int level = 0; level < depth; ++level) {
        PutText(inner, "CHAP");
        PutBE(inner, kLeaf + kLevel * static_cast<std::size_t>(depth - level) - 10, 4);
        PutBE(inner, 0, 2);
        PutText(inner, "c");
        inner.insert(inner.end(), 17, std::byte{0});  // end of the element id, then the times
    }
    PutText(inner, "TIT2");
    PutBE(inner, 2, 4);
    PutBE(inner, 0, 2);
    PutText(inner,
            "\x03"
            "x");
    Bytes frames;
    PutText(frames, "TIT2");
    PutBE(frames, 7, 4);
    PutBE(frames, 0, 2);
    PutText(frames,
            "\x03"
            "Before");
    Append(frames, inner);
    Bytes tag;
    PutText(tag, "ID3");
    PutBE(tag, 0x0300, 2);
    tag.push_back(std::byte{0});
    for (int shift = 21; shift >= 0; shift -= 7)
        tag.push_back(static_cast<std::byte>((frames.size() >> shift) & 0x7F));
    Append(tag, frames);
    return tag;
}

TEST_F(TagLibBadInput, ChaptersNestedDeeperThanAnyStackHolds) {
    const Bytes tag = NestedChapterTag(100000);
    Bytes body;
    PutText(body, "AIFF");
    PutText(body, "ID3 ");
    PutBE(body, tag.size(), 4);
    Append(body, tag);
    if (tag.size() % 2) body.push_back(std::byte{0});
    Bytes aiff;
    PutText(aiff, "FORM");
    PutBE(aiff, body.size(), 4);
    Append(aiff, body);
    // The chapters are passed over whole; the frame before them is read.
    EXPECT_EQ(ReadTagLibInfo(Write(U("chapters.aiff"), aiff), U("AIFF")).Title, U("Before"));

    // FLAC files may begin with an ID3v2 tag; their own comments win over it.
    Bytes flac = tag;
    Append(flac, AudioFile(AudioFormat::Flac, kTags));
    EXPECT_EQ(ReadTagLibInfo(Write(U("chapters.flac"), flac), U("FLAC")).Title, kTags.title);
}

Bytes AsfHeaderStart(std::uint32_t objects) {
    Bytes out;
    PutLE(out, 0x75B22630, 4);
    PutLE(out, 0x668E, 2);
    PutLE(out, 0x11CF, 2);
    PutBE(out, 0xA6D900AA0062CE6CULL, 8);
    PutLE(out, 30, 8);
    PutLE(out, objects, 4);
    PutLE(out, 0x0201, 2);
    return out;
}

TEST_F(TagLibBadInput, CountsAndSizesThatPromiseTooMuch) {
    // Four billion header objects in a header of thirty bytes.
    ExpectNothing("objects.wma", AsfHeaderStart(0xFFFFFFFF));
    Bytes sized = AsfHeaderStart(2);
    for (int i = 0; i < 2; ++i) {
        PutBE(sized, 0x1122334455667788ULL, 8);
        PutBE(sized, 0x1122334455667788ULL, 8);
        PutLE(sized, 0xFFFFFFFFFFFFFFFFULL, 8);
    }
    ExpectNothing("sizes.wma", sized);

    // An attribute count of 65535 at the very end: TagLib walks the count through without bytes,
    // each attribute a handful of reads that find the end at once, and then stops.
    Bytes attributes = AsfHeaderStart(1);
    PutLE(attributes, 0xD2D0A440, 4);
    PutLE(attributes, 0xE307, 2);
    PutLE(attributes, 0x11D2, 2);
    PutBE(attributes, 0x97F000A0C95EA850ULL, 8);
    PutLE(attributes, 26, 8);
    PutLE(attributes, 0xFFFF, 2);
    ExpectNothing("attributes.wma", attributes);
    TagLibReadCount count;
    ReadTagLibInfo(dir_.filePath(U("attributes.wma")), U("WMA"), &count);
    EXPECT_LE(count.calls, 8u * 65536u);

    // Hundreds of thousands of empty chunks: the walk stops long before the file ends.
    Bytes chunks;
    PutText(chunks, "FORM");
    PutBE(chunks, 8 * 200000 + 4, 4);
    PutText(chunks, "AIFF");
    for (int i = 0; i < 200000; ++i) {
        PutText(chunks, "junk");
        PutBE(chunks, 0, 4);
    }
    ExpectNothing("chunks.aiff", chunks);

    // A header packet continued over page after page of an Ogg stream.
    Bytes pages;
    for (std::uint32_t i = 0; i < 2000; ++i) {
        PutText(pages, "OggS");
        pages.push_back(std::byte{0});
        pages.push_back(static_cast<std::byte>(i == 0 ? 0x02 : 0x01));
        PutLE(pages, 0xFFFFFFFFFFFFFFFFULL, 8);
        PutLE(pages, 1, 4);
        PutLE(pages, i, 4);
        PutLE(pages, 0, 4);
        pages.push_back(std::byte{1});
        pages.push_back(std::byte{255});
        if (i == 0) PutText(pages, "\x01vorbis");
        pages.insert(pages.end(), i == 0 ? 248 : 255, std::byte{0x20});
    }
    ExpectNothing("pages.ogg", pages);
}

TEST_F(TagLibBadInput, GarbageUnderEveryName) {
    Bytes garbage(1 << 20, std::byte{0x20});
    for (std::size_t i = 0; i < garbage.size(); i += 4099) garbage[i] = std::byte{0xFF};
    for (const char* name : {"g.flac", "g.ogg", "g.opus", "g.m4a", "g.wma", "g.aiff"})
        ExpectNothing(name, garbage);
}

// A FIFO is never opened, so a writer waiting on it is not let through; folders and missing
// files give empty texts as well.
TEST_F(TagLibBadInput, NonFilesWithNewMediaNames) {
    const QString fifo = dir_.filePath(U("pipe.flac"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(fifo).constData(), IN_OPEN | IN_ACCESS), 0);
    EXPECT_EQ(ReadTagLibInfo(fifo, U("FLAC")).Title, QString());
    EXPECT_EQ(ReadTagLibDetails(fifo, U("FLAC")).Title, QString());
    EXPECT_EQ(ReadTagLibExtraFields(fifo, U("FLAC")).Album, QString());
    EXPECT_EQ(ReadListInfo(fifo, U("FLAC")).info.Artist, QString());
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the FIFO was opened";
    ::close(watch);

    ASSERT_TRUE(QDir(dir_.path()).mkdir(U("folder.m4a")));
    EXPECT_EQ(ReadTagLibInfo(dir_.filePath(U("folder.m4a")), U("M4A")).Title, QString());
    const ListInfoResult gone = ReadListInfo(dir_.filePath(U("gone.wma")), U("WMA"));
    EXPECT_EQ(gone.info.Title, QString());
    EXPECT_EQ(gone.info.Artist, QString());
    EXPECT_FALSE(gone.error.has_value());
}

}  // namespace
}  // namespace saffrel
