// SPDX-License-Identifier: GPL-3.0-or-later
// Every reader of 8-bit texts reads them in the encoding it is given, and Auto finds each encoding.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <functional>

#include "mediainfo/basHTMLFile.h"
#include "mediainfo/basID3TAGControl.h"
#include "mediainfo/basMIDIInfo.h"
#include "mediainfo/basRIFFInfo.h"
#include "platform/CodePage.h"
#include "support/Id3Builder.h"
#include "support/MidiBuilder.h"
#include "support/RiffBuilder.h"

namespace saffrel {
namespace {

using test::Bytes;

// A text that the encoding cannot give comes back as no bytes. The main test asserts that its
// samples are not empty, since an empty title would test nothing.
Bytes Encoded(const QString& text, TextEncoding encoding) {
    const std::optional<QByteArray> bytes = EncodeText(text, encoding);
    if (!bytes) return {};
    const auto* data = reinterpret_cast<const std::byte*>(bytes->constData());
    return Bytes(data, data + bytes->size());
}

// A reader: the file built around the title's bytes, read back in the encoding given.
struct Reader {
    const char* name;
    std::function<QString(const Bytes& title, TextEncoding encoding)> read;
};

// Each entry wraps the raw title bytes in a small file that does not say which code page they are
// in, so the result depends only on the encoding passed. A new reader of 8-bit texts gets an entry
// here and is then covered by the tests that loop over the table.
const Reader kReaders[] = {
    {"ID3v1", [](const Bytes& title,
                 TextEncoding e) { return ParseID3v1Tag(test::Id3v1Trailer({.title = title}), e).Title; }},
    {"ID3v2.3 encoding 0",
     [](const Bytes& title, TextEncoding e) {
         return ParseID3v2Tag(test::Id3v2Builder(3).Text("TIT2", 0, title).Build(), e).Title;
     }},
    {"ID3v2.2 encoding 0",
     [](const Bytes& title, TextEncoding e) {
         // Version 2.2 frames have three-letter names, hence TT2 where the later versions have
         // TIT2.
         return ParseID3v2Tag(test::Id3v2Builder(2).Text("TT2", 0, title).Build(), e).Title;
     }},
    {"ID3v2.4 encoding 0",
     [](const Bytes& title, TextEncoding e) {
         return ParseID3v2Tag(test::Id3v2Builder(4).Text("TIT2", 0, title).Build(), e).Title;
     }},
    {"RIFF INFO",
     [](const Bytes& title, TextEncoding e) {
         return ParseRIFFInfo(test::Rmp3File({test::InfoText("INAM", title)}), e).Title;
     }},
    {"MIDI",
     [](const Bytes& title, TextEncoding e) {
         return ParseMIDIInfo(test::MidiFile(0, 480, {test::MetaEvent(0x03, title)}), e).Title;
     }},
    {"HTML without charset",
     [](const Bytes& title, TextEncoding e) {
         return ParseHTMLTitle(
             test::Join({test::Ascii("<html><head><title>"), title, test::Ascii("</title></head></html>")}),
             e);
     }},
};

struct Sample {
    TextEncoding encoding;
    QString text;
};

// The same Japanese text appears in two encodings, so Auto has to tell them apart by their bytes.
// Each sample is at most 12 bytes long and so fits the 30-byte title of an ID3v1 tag uncut; a
// longer one would fail there.
const Sample kSamples[] = {
    {TextEncoding::Cp932, QStringLiteral("桜の木の下で")},
    {TextEncoding::EucJp, QStringLiteral("桜の木の下で")},
    {TextEncoding::Cp1252, QStringLiteral("Café – Björk")},
    {TextEncoding::Utf8, QStringLiteral("Café 桜")},
};

// Each pair is read twice, once with the encoding named and once with Auto, and both have to give
// the original text.
TEST(TextEncodingReaders, EachReaderReadsEachEncodingAndAutoFindsIt) {
    for (const Reader& reader : kReaders) {
        for (const Sample& sample : kSamples) {
            const Bytes bytes = Encoded(sample.text, sample.encoding);
            ASSERT_FALSE(bytes.empty());
            const QString name = TextEncodingName(sample.encoding);
            EXPECT_EQ(reader.read(bytes, sample.encoding), sample.text)
                << reader.name << " " << qPrintable(name);
            EXPECT_EQ(reader.read(bytes, TextEncoding::Auto), sample.text)
                << reader.name << " auto on " << qPrintable(name);
        }
    }
}

TEST(TextEncodingReaders, WithoutAChoiceEveryReaderReadsCodePage932) {
    // In code page 1252 the é is the single byte E9, which in code page 932 begins a two-byte
    // character. The text cannot come out as "Café", so the expected value is taken from
    // DecodeCp932 itself.
    const Bytes latin = Encoded(QStringLiteral("Café"), TextEncoding::Cp1252);
    for (const Reader& reader : kReaders)
        EXPECT_EQ(reader.read(latin, TextEncoding::Cp932), DecodeCp932(latin)) << reader.name;
    // Called without an encoding, to pin the default argument to code page 932.
    EXPECT_EQ(ParseID3v1Tag(test::Id3v1Trailer({.title = latin})).Title, DecodeCp932(latin));
}

TEST(TextEncodingReaders, DeclaredCharsetsAndUnicodeFramesIgnoreTheChoice) {
    const Bytes sjis = Encoded(QStringLiteral("桜"), TextEncoding::Cp932);
    const Bytes page =
        test::Join({test::Ascii("<meta charset=\"shift_jis\"><title>"), sjis, test::Ascii("</title>")});
    // The charset in the page wins over the encoding passed, which would turn these bytes into
    // Latin characters.
    EXPECT_EQ(ParseHTMLTitle(page, TextEncoding::Cp1252), QStringLiteral("桜"));
    const Bytes utf8 = test::Utf8(QStringLiteral("Café"));
    // Encoding byte 3 declares the frame as UTF-8, so EUC-JP is not applied. Only frames with
    // encoding 0 follow the choice in the table above.
    EXPECT_EQ(ParseID3v2Tag(test::Id3v2Builder(4).Text("TIT2", 3, utf8).Build(), TextEncoding::EucJp).Title,
              QStringLiteral("Café"));
}

}  // namespace
}  // namespace saffrel
