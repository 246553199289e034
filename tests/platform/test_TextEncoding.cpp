// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <span>

#include "ShortTextSamples.h"
#include "platform/CodePage.h"

namespace saffrel {
namespace {

// Checks the conversion between QString and bytes in four concrete encodings, and the guess that
// Auto makes among them. The early tests pin names, decoding and refusals with fixed byte strings.
// The last one measures instead: it encodes each labelled sample in the encodings its script is
// found in, decodes the bytes with Auto and counts how often the text comes back. Single
// misreadings are printed there, and the test fails on the overall rate.
std::span<const std::byte> Of(const QByteArray& bytes) {
    // The span borrows the array's memory, so the array must outlive the call that reads it. The
    // cast turns Qt's signed size into the unsigned count a span takes.
    return std::as_bytes(std::span(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Auto is left out because EncodeText refuses it as a target. The order matters: the accuracy test
// uses an index into this array for its per-encoding counters too.
constexpr TextEncoding kConcrete[] = {TextEncoding::Cp932, TextEncoding::Cp1252, TextEncoding::Utf8,
                                      TextEncoding::EucJp};

TEST(TextEncodingName, NamesRoundTripAndUnknownNamesAreRefused) {
    for (TextEncoding e : {TextEncoding::Cp932, TextEncoding::Auto, TextEncoding::Cp1252, TextEncoding::Utf8,
                           TextEncoding::EucJp})
        EXPECT_EQ(TextEncodingFromName(TextEncodingName(e)), e);
    EXPECT_EQ(TextEncodingName(TextEncoding::Utf8), QStringLiteral("utf-8"));
    EXPECT_EQ(TextEncodingName(TextEncoding::EucJp), QStringLiteral("euc-jp"));
    // Matching is exact: upper case, a missing hyphen, a common alias or a trailing space is
    // enough for refusal.
    for (const char* bad : {"", "CP932", "utf8", "shift_jis", "latin1", "cp932 "})
        EXPECT_FALSE(TextEncodingFromName(QString::fromLatin1(bad))) << bad;
}

TEST(DecodeText, EachEncodingReadsItsOwnBytesAndBadBytesBecomeReplacements) {
    struct Case {
        const char* what;
        QByteArray bytes;
        TextEncoding encoding;
        QString text;
    };
    const QString cafe = QStringLiteral("Caf\u00e9");
    // The same text appears under several encodings, so a mix-up shows: 桜の木 is 8d f7 82 cc 96 d8
    // in CP932 and ba f9 a4 ce cc da in EUC-JP, and Auto has to tell them apart. A sequence cut
    // off at the end gives one U+FFFD after the text already read.
    const Case cases[] = {
        {"CP932 kana", QByteArray("\x82\xa0\x83\x41"), TextEncoding::Cp932, QStringLiteral("あア")},
        {"EUC-JP kana", QByteArray("\xa4\xa2\xa5\xa2"), TextEncoding::EucJp, QStringLiteral("あア")},
        {"EUC-JP half-width kana", QByteArray("\x8e\xb1"), TextEncoding::EucJp, QStringLiteral("ｱ")},
        {"Windows-1252 letter", QByteArray("Caf\xe9"), TextEncoding::Cp1252, cafe},
        {"Windows-1252 quote and euro", QByteArray("\x92\x80"), TextEncoding::Cp1252, QStringLiteral("’€")},
        {"Windows-1252 undefined byte", QByteArray("a\x81z"), TextEncoding::Cp1252,
         QStringLiteral("a\uFFFDz")},
        {"UTF-8", QByteArray("Caf\xc3\xa9"), TextEncoding::Utf8, cafe},
        {"UTF-8 broken", QByteArray("Caf\xc3"), TextEncoding::Utf8, QStringLiteral("Caf\uFFFD")},
        {"EUC-JP cut off", QByteArray("\xa4\xa2\xa4"), TextEncoding::EucJp, QStringLiteral("あ\uFFFD")},
        {"Auto, Latin", QByteArray("Caf\xe9"), TextEncoding::Auto, cafe},
        {"Auto, UTF-8", QByteArray("Caf\xc3\xa9"), TextEncoding::Auto, cafe},
        {"Auto, CP932", QByteArray("\x8d\xf7\x82\xcc\x96\xd8"), TextEncoding::Auto, QStringLiteral("桜の木")},
        {"Auto, EUC-JP", QByteArray("\xba\xf9\xa4\xce\xcc\xda"), TextEncoding::Auto,
         QStringLiteral("桜の木")},
        {"Auto, ASCII", QByteArray("Queen"), TextEncoding::Auto, QStringLiteral("Queen")},
        {"Auto, empty", QByteArray(), TextEncoding::Auto, QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeText(Of(c.bytes), c.encoding), c.text) << c.what;
}

TEST(DecodeText, Cp932IsTheClassicDecoder) {
    // Mixes a two-byte kana, the full-width space, a single-byte half-width kana, the byte 0xff
    // and a two-byte extension character. Only agreement between the two decoders is checked, not
    // the text itself.
    const QByteArray bytes("\x82\xa0\x81\x40\xa6\xff\x87\x40");
    EXPECT_EQ(DecodeText(Of(bytes), TextEncoding::Cp932), DecodeCp932(Of(bytes)));
}

TEST(EncodeText, RefusesCharactersTheEncodingLacks) {
    EXPECT_EQ(EncodeText(QStringLiteral("あ"), TextEncoding::EucJp), QByteArray("\xa4\xa2"));
    EXPECT_EQ(EncodeText(QStringLiteral("é"), TextEncoding::Cp1252), QByteArray("\xe9"));
    // A refusal is an empty result, not a substitute character, so callers must test it before
    // using the bytes.
    EXPECT_FALSE(EncodeText(QStringLiteral("あ"), TextEncoding::Cp1252));
    EXPECT_FALSE(EncodeText(QStringLiteral("é"), TextEncoding::Cp932));
    EXPECT_FALSE(EncodeText(QStringLiteral("a"), TextEncoding::Auto));
}

// The encodings a text of each script is found in: Japanese files come in code page 932 or EUC-JP,
// Western ones in Windows-1252 (EUC-JP's supplementary plane could hold "ó", but no Western writer
// used it), and both in UTF-8.
bool IsWrittenIn(samples::Script script, TextEncoding encoding) {
    switch (script) {
        case samples::Script::Japanese:
            return encoding != TextEncoding::Cp1252;
        case samples::Script::Western:
            return encoding == TextEncoding::Cp1252 || encoding == TextEncoding::Utf8;
        case samples::Script::Ascii:
            return true;
    }
    // Reached only by a value outside the enumerators; there is no default case, so compilers can
    // warn when a new script is not handled.
    return false;
}

// Every labelled text in every encoding that holds it, read back by Auto. A guess counts as right
// when it gives the text back (ASCII reads the same in all of them).
struct Accuracy {
    int right = 0;
    int total = 0;
    // An empty group gives 100 instead of dividing zero by zero. Multiplying by 100.0 first keeps
    // the division in floating point: 49 of 50 gives 98.0.
    double Percent() const { return total == 0 ? 100.0 : 100.0 * right / total; }
};

TEST(DetectTextEncoding, ReadsTheLabelledShortTextsBack) {
    Accuracy all, titlesOf4Bytes;
    // One counter for each entry of kConcrete, at the same index; the two sizes must change
    // together.
    Accuracy byEncoding[4];
    for (const samples::ShortText& sample : samples::kShortTexts) {
        const QString text = QString::fromUtf8(sample.utf8);
        for (std::size_t e = 0; e < std::size(kConcrete); ++e) {
            if (!IsWrittenIn(sample.script, kConcrete[e])) continue;
            const auto bytes = EncodeText(text, kConcrete[e]);
            // A text with a character this encoding lacks is skipped and counts neither as right
            // nor as wrong.
            if (!bytes) continue;
            const bool right = DecodeText(Of(*bytes), TextEncoding::Auto) == text;
            if (!right)
                std::printf("misread (%s): %s\n", qPrintable(TextEncodingName(kConcrete[e])), sample.utf8);
            for (Accuracy* a : {&all, &byEncoding[e]}) {
                a->total += 1;
                a->right += right ? 1 : 0;
            }
            // The length is that of the encoded bytes, so one sample can count in one encoding and
            // not in another: two kanji such as 桜木 take 4 bytes in CP932, while a single 桜 takes 2
            // there and 3 in UTF-8.
            if (bytes->size() >= 4) {
                titlesOf4Bytes.total += 1;
                titlesOf4Bytes.right += right ? 1 : 0;
            }
        }
    }
    std::printf("auto: %d/%d right (%.1f %%); of 4 bytes or more %d/%d (%.1f %%)\n", all.right, all.total,
                all.Percent(), titlesOf4Bytes.right, titlesOf4Bytes.total, titlesOf4Bytes.Percent());
    for (std::size_t e = 0; e < std::size(kConcrete); ++e)
        std::printf("  %s: %d/%d (%.1f %%)\n", qPrintable(TextEncodingName(kConcrete[e])),
                    byEncoding[e].right, byEncoding[e].total, byEncoding[e].Percent());
    // Keeps the sample set from shrinking until the percentage below means little.
    EXPECT_GE(std::size(samples::kShortTexts), 300u);
    // Only this group has a required rate; the overall and per-encoding figures are just printed.
    // Out of 1000 readings, 20 may be wrong.
    EXPECT_GE(titlesOf4Bytes.Percent(), 98.0);
}

}  // namespace
}  // namespace saffrel
