// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WidthConversion.h"

#include <gtest/gtest.h>

#include <QString>

namespace saffrel {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

struct WidthPair {
    const char* narrow;
    const char* wide;
};

// Each pair converts both ways: ToWide(narrow) == wide and ToNarrow(wide) == narrow.
TEST(WidthConversion, ConvertsBothWays) {
    const WidthPair pairs[] = {
        {"ABC xyz 019", "ＡＢＣ　ｘｙｚ　０１９"},
        {"!\"#$%&()*+,-./:;<=>?@[\\]^_`{|}~",
         "！＂＃＄％＆（）＊＋，－．／：；＜＝＞？＠［＼］＾＿｀｛｜｝～"},
        {"ｱｲｳｴｵ", "アイウエオ"},
        // Voiced and semi-voiced marks compose with the letter before them.
        {"ｶﾞｷﾞｸﾞ ﾊﾟﾋﾟ ｳﾞ", "ガギグ　パピ　ヴ"},
        {"ｰ｢｣､｡･", "ー「」、。・"},
        // A sound mark after anything but a katakana stands alone, as the spacing mark.
        {"ﾞﾟ Aﾞ", "゛゜　Ａ゛"},
        {"", ""},
    };
    for (const WidthPair& p : pairs) {
        SCOPED_TRACE(p.narrow);
        EXPECT_EQ(ToWide(U(p.narrow)), U(p.wide));
        EXPECT_EQ(ToNarrow(U(p.wide)), U(p.narrow));
    }
}

TEST(WidthConversion, LeavesWhatHasNoOtherWidth) {
    // Hiragana written with combining sound marks, as some systems store file names, keep them.
    const char* texts[] = {"ひらがな漢字", "Café ½ — “quoted”", "😀\t\n",
                           "ゔゝゞ",       "か\u3099は\u309A",  "\u3099"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ToNarrow(U(text)), U(text));
    }
    EXPECT_EQ(ToWide(U("ひらがな漢字")), U("ひらがな漢字"));
    EXPECT_EQ(ToWide(U("a\tb")), U("ａ\tｂ"));
    // A katakana with a combining mark still splits into the half-width letter and its mark.
    EXPECT_EQ(ToNarrow(U("カ\u3099ハ\u309Aか\u3099")), U("ｶﾞﾊﾟか\u3099"));
    // Only the half-width letters of a mixed text change.
    EXPECT_EQ(ToNarrow(U("ひらがなカタカナ漢字ＡＢ")), U("ひらがなｶﾀｶﾅ漢字AB"));
    EXPECT_EQ(ToWide(U("ひらがなｶﾀｶﾅ漢字AB")), U("ひらがなカタカナ漢字ＡＢ"));
}

}  // namespace
}  // namespace saffrel
