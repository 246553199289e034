// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <thread>
#include <vector>

#include "support/QStringPrinter.h"

namespace saffrel {
namespace {

using Bytes = std::vector<std::byte>;

// Plain integers do not convert to std::byte in a brace list, so this overload casts each one.
// Values must lie in 0 to 255, because the cast keeps only the low eight bits.
Bytes Of(std::initializer_list<unsigned> values) {
    Bytes out;
    for (unsigned v : values) out.push_back(static_cast<std::byte>(v));
    return out;
}

// The length comes from size(), so a NUL inside the array would be copied too. A QByteArray built
// from a bare literal ends at the first NUL, however, which is why inputs holding 0x00 use the
// list overload.
Bytes Of(const QByteArray& bytes) {
    return Bytes(reinterpret_cast<const std::byte*>(bytes.constData()),
                 reinterpret_cast<const std::byte*>(bytes.constData()) + bytes.size());
}

struct Cp932Case {
    const char* what;
    Bytes bytes;
    QString text;
};

TEST(DecodeCp932, DecodesMicrosoftCodePageAndReplacesBadBytesOneByOne) {
    const QString fffd(QChar(0xFFFD));
    // A bad byte costs one U+FFFD and nothing around it. In {0x82, 0x20, 0x41} the lead byte 0x82
    // cannot pair with 0x20, so only 0x82 is replaced, and the space and the A are still read.
    // {0xFD, 0xFE, 0xFF, 0x82, 0xA0} gives three marks, and the decoder is back in step for the
    // pair that makes あ.
    const std::vector<Cp932Case> cases = {
        {"empty", {}, QString()},
        {"ASCII with backslash and tilde", Of(QByteArray("a\\b~c")), QStringLiteral("a\\b~c")},
        {"hiragana and kanji", Of({0x82, 0xA0, 0x8A, 0xBF, 0x8E, 0x9A}), QStringLiteral("あ漢字")},
        {"half-width katakana, one byte each", Of({0xB1, 0xB2, 0xDE}), QStringLiteral("ｱｲﾞ")},
        {"wave dash maps as Windows does", Of({0x81, 0x60}), QStringLiteral("～")},
        {"NEC special character", Of({0x87, 0x40}), QStringLiteral("①")},
        {"IBM extension", Of({0xFB, 0xFC}), QStringLiteral("髙")},
        {"NUL stays a character", Of({0x41, 0x00, 0x42}),
         QStringLiteral("A") + QChar(0) + QStringLiteral("B")},
        {"undefined single byte", Of({0x41, 0x80, 0x42}), QStringLiteral("A") + fffd + QStringLiteral("B")},
        {"lead byte with ASCII after it keeps the ASCII", Of({0x82, 0x20, 0x41}),
         fffd + QStringLiteral(" A")},
        {"input ends inside a character", Of({0x41, 0x82}), QStringLiteral("A") + fffd},
        {"several bad bytes in a row", Of({0xFD, 0xFE, 0xFF, 0x82, 0xA0}),
         fffd + fffd + fffd + QStringLiteral("あ")},
    };
    for (const Cp932Case& c : cases) EXPECT_EQ(DecodeCp932(c.bytes), c.text) << c.what;
}

// Two-byte, one-byte and undefined input take turns, so the output can run out of room next to any
// of the three. The 50,000 rounds feed 66,667 bytes and must give 50,000 code units, with none
// lost or doubled where the buffer grows.
TEST(DecodeCp932, LongTextsSurviveTheBufferGrowing) {
    QString expected;
    Bytes bytes;
    for (int i = 0; i < 50000; ++i) {
        expected += (i % 3 == 0)   ? QStringLiteral("あ")
                    : (i % 3 == 1) ? QStringLiteral("ｱ")
                                   : QString(QChar(0xFFFD));
        // The choice by i % 3 must stay in step with the one for the expected text: 82 A0 is あ, B1
        // is ｱ, and 80 is undefined and becomes U+FFFD.
        const Bytes piece = (i % 3 == 0) ? Of({0x82, 0xA0}) : (i % 3 == 1) ? Of({0xB1}) : Of({0x80});
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(DecodeCp932(bytes), expected);
}

TEST(EncodeCp932, RoundTripsJapaneseAndMarksWhatItCannotHold) {
    const QString japanese = QStringLiteral("ﾃｽﾄ曲名～①髙\\");
    // A round trip alone would also pass if encoder and decoder were wrong in the same way, so the
    // next check pins the actual bytes.
    EXPECT_EQ(DecodeCp932(Of(EncodeCp932(japanese))), japanese);
    EXPECT_EQ(EncodeCp932(QStringLiteral("あ")), QByteArray("\x82\xA0"));
    // One mark per character: a surrogate pair is one character.
    EXPECT_EQ(EncodeCp932(QStringLiteral("a😀b€")), QByteArray("a?b?"));
    // Half a surrogate pair is no character, yet it still gets one mark instead of vanishing.
    EXPECT_EQ(EncodeCp932(QString(QChar(0xD800))), QByteArray("?"));
}

TEST(DecodeUtf16, ByteOrderMarkOverridesTheGivenOrder) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool bigEndian;
        QString text;
    };
    // The bytes 42 30 read low byte first are 0x3042, あ. With FF FE in front they must give the
    // same even when the caller says big-endian, and the mark itself never reaches the text. A
    // single byte left over at the end becomes one U+FFFD.
    const std::vector<Case> cases = {
        {"little-endian without mark", Of({0x42, 0x30, 0x41, 0x00}), false, QStringLiteral("あA")},
        {"big-endian without mark", Of({0x30, 0x42, 0x00, 0x41}), true, QStringLiteral("あA")},
        {"LE mark wins over big-endian", Of({0xFF, 0xFE, 0x42, 0x30}), true, QStringLiteral("あ")},
        {"BE mark wins over little-endian", Of({0xFE, 0xFF, 0x30, 0x42}), false, QStringLiteral("あ")},
        {"surrogate pair", Of({0x3D, 0xD8, 0x00, 0xDE}), false, QStringLiteral("😀")},
        {"odd byte at the end", Of({0x41, 0x00, 0x42}), false, QStringLiteral("A") + QChar(0xFFFD)},
        {"only a mark", Of({0xFF, 0xFE}), false, QString()},
        {"empty", {}, true, QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf16(c.bytes, c.bigEndian), c.text) << c.what;
}

TEST(DecodeUtf8, ReplacesInvalidSequencesAndGoesOn) {
    EXPECT_EQ(DecodeUtf8(Of(QStringLiteral("曲名 ｱ").toUtf8())), QStringLiteral("曲名 ｱ"));
    // C3 opens a two-byte sequence, but 0x42 cannot continue it, so the B has to survive. E3 81 is
    // a three-byte sequence cut short by the end of input. The checks leave open how many U+FFFD
    // each of them yields.
    const QString bad = DecodeUtf8(Of({0x41, 0xC3, 0x42, 0xE3, 0x81}));
    EXPECT_TRUE(bad.startsWith(QStringLiteral("A"))) << bad.toStdString();
    EXPECT_TRUE(bad.contains(QStringLiteral("B")));
    EXPECT_TRUE(bad.contains(QChar(0xFFFD)));
    // A leading UTF-8 byte order mark is dropped, not kept as U+FEFF.
    EXPECT_EQ(DecodeUtf8(Of({0xEF, 0xBB, 0xBF, 0x41})), QStringLiteral("A"));
    EXPECT_EQ(DecodeUtf8(Of({0x41, 0x00, 0x42})).size(), 3);
}

TEST(DecodeWithCharset, KnownNamesDecodeAndOthersAreRefused) {
    EXPECT_EQ(DecodeWithCharset(Of({0xA4, 0xA2, 0xB4, 0xC1}), "EUC-JP"), QStringLiteral("あ漢"));
    // The charset name is matched without regard to case.
    EXPECT_EQ(DecodeWithCharset(Of({0xA4, 0xA2}), "euc-jp"), QStringLiteral("あ"));
    // Stateful: the escape sequences switch the character set and leave no trace.
    EXPECT_EQ(DecodeWithCharset(Of(QByteArray("\x1b$B$\"\x1b(BA")), "ISO-2022-JP"), QStringLiteral("あA"));
    EXPECT_EQ(DecodeWithCharset(Of({0xE9, 0x80}), "windows-1252"), QStringLiteral("é€"));
    EXPECT_EQ(DecodeWithCharset(Of({0x41, 0xFF, 0x42}), "UTF-8"),
              QStringLiteral("A") + QChar(0xFFFD) + QStringLiteral("B"));
    // Empty input with a known name is a success holding an empty text, which differs from the
    // nullopt of a refused name.
    EXPECT_EQ(DecodeWithCharset({}, "UTF-8"), QString());

    EXPECT_EQ(DecodeWithCharset(Of({0x41}), "no-such-charset"), std::nullopt);
    EXPECT_EQ(DecodeWithCharset(Of({0x41}), ""), std::nullopt);
    // iconv reads this suffix as a wish to drop whatever cannot be converted. The name is refused
    // as a whole, so bad bytes cannot disappear unmarked that way.
    EXPECT_EQ(DecodeWithCharset(Of({0x41, 0x80}), "UTF-8//IGNORE"), std::nullopt);
    EXPECT_EQ(DecodeWithCharset(Of({0x41}), QByteArray(200, 'A')), std::nullopt);
}

TEST(DecodeWithCharset, StaysRightWhileManyCharsetsTakeTurns) {
    const std::vector<QByteArray> names = {"EUC-JP",  "ISO-8859-1", "windows-1252", "KOI8-R",
                                           "UTF-8",   "bogus-1",    "CP932",        "ISO-8859-15",
                                           "bogus-2", "ISO-8859-2", "UTF-16LE"};
    // Later rounds come back to each name after all the others have been used, so a converter kept
    // from an earlier call and handed out for the wrong name would show.
    for (int round = 0; round < 3; ++round) {
        for (const QByteArray& name : names) {
            // The same two bytes tell the decoders apart: UTF-16LE reads them as the single
            // character A, the other real charsets as A followed by NUL.
            const auto text = DecodeWithCharset(Of({0x41, 0x00}), name);
            if (name.startsWith("bogus")) {
                EXPECT_EQ(text, std::nullopt) << name.constData();
            } else if (name == "UTF-16LE") {
                EXPECT_EQ(text, QStringLiteral("A"));
            } else {
                EXPECT_EQ(text, QStringLiteral("A") + QChar(0)) << name.constData();
            }
        }
    }
}

TEST(DecodeCp932, ThreadsDoNotShareConverterState) {
    // The input ends on a lone lead byte, which leaves a decoder in the middle of a character. If
    // threads shared that state, the other thread's next bytes could be joined to it. Each thread
    // reports through its own flag and stops at its first mismatch.
    auto work = [](bool* ok) {
        *ok = true;
        for (int i = 0; i < 2000 && *ok; ++i) {
            *ok = DecodeCp932(Of({0x82, 0xA0, 0x82})) == QStringLiteral("あ") + QChar(0xFFFD) &&
                  DecodeWithCharset(Of({0xA4, 0xA2}), "EUC-JP") == QStringLiteral("あ");
        }
    };
    bool first = false;
    bool second = false;
    std::thread a(work, &first);
    std::thread b(work, &second);
    // Both joins must come before the flags are read. Without them the reads would race with the
    // workers, and destroying a running std::thread ends the program.
    a.join();
    b.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

}  // namespace
}  // namespace saffrel
