// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/ModifyRules.h"

#include <gtest/gtest.h>

#include <QString>
#include <functional>

#include "platform/RegexLibrary.h"
#include "support/ScriptedInteraction.h"

namespace saffrel {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

void SetPair(Settings& s, int index, const char* find, const char* replacement, qint16 flag = 1) {
    s.Replace[index].ReplaceFlag = flag;
    s.Replace[index].ReplaceObject = U(find);
    s.Replace[index].ReplaceRepace = U(replacement);
}

class ModifyNameTest : public ::testing::Test {
  protected:
    // Runs the rules and checks the name was changed in place and no message was shown.
    QString Modify(const char* name, bool regexAvailable = false) {
        QString text = U(name);
        EventPacer pacer(ui);
        const QString returned = ModifyName(text, settings, regexAvailable ? &library : nullptr, pacer);
        EXPECT_EQ(returned, text);
        EXPECT_TRUE(ui.boxes.empty());
        return text;
    }

    Settings settings;
    test::ScriptedInteraction ui;
    const RegexLibrary library{QString::fromLatin1(kRegexDefaultLibrary)};
};

TEST_F(ModifyNameTest, NoRulesLeaveTheName) { EXPECT_EQ(Modify("a?b Ｃ ｶﾞ"), U("a?b Ｃ ｶﾞ")); }

struct ReviceCase {
    qint16 flag;
    const char* reviceText;
    const char* name;
    const char* expected;
};

TEST_F(ModifyNameTest, ReplacesEveryInvalidCharacterOnce) {
    const ReviceCase cases[] = {
        {1, "_", "a?b?c:", "a_b_c_"},
        {1, "", "a?b?c:", "abc"},
        {1, "", "a:b", "ab"},
        {1, "-", "\"*/:<>?\\|\r", "----------"},
        // Line feeds and full-width look-alikes are allowed characters.
        {1, "_", "a\nb？／：", "a\nb？／："},
        {1, "_", "", ""},
        // A replacement that is itself invalid stays as it came in instead of looping.
        {1, "?", "a:b?c", "a?b?c"},
        {1, "<>", "a|b", "a<>b"},
        {0, "_", "a:b", "a:b"},
        {2, "_", "a:b", "a:b"},
    };
    for (const ReviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.ReviceFlag = c.flag;
        settings.ReviceText = U(c.reviceText);
        EXPECT_EQ(Modify(c.name), U(c.expected));
    }
}

TEST_F(ModifyNameTest, PlainPairsRunOnceEachInIndexOrder) {
    SetPair(settings, 0, "A", "x");
    EXPECT_EQ(Modify("aAa"), U("axa"));
    settings.IgnoreCase = 1;
    EXPECT_EQ(Modify("aAa"), U("xxx"));
    settings.IgnoreCase = 0;

    // A replacement that holds its search text acts once, however long the list is.
    SetPair(settings, 0, "-", " - ");
    EXPECT_EQ(Modify("a-b"), U("a - b"));

    // Later pairs see what earlier ones made.
    SetPair(settings, 0, "a", "b");
    SetPair(settings, 1, "b", "c");
    EXPECT_EQ(Modify("a"), U("c"));
    SetPair(settings, 0, "b", "c");
    SetPair(settings, 1, "a", "b");
    EXPECT_EQ(Modify("a"), U("b"));

    // Disabled pairs are never applied, whatever their texts.
    settings = Settings{};
    SetPair(settings, 0, "a", "x", 0);
    SetPair(settings, 2, "a", "y", 2);
    SetPair(settings, 4, "a", "z");
    EXPECT_EQ(Modify("abc"), U("zbc"));
}

TEST_F(ModifyNameTest, RegularExpressionPairs) {
    if (!library.IsOpen()) GTEST_SKIP() << "the regular-expression library is not installed";
    settings.FindCtrl = 1;
    SetPair(settings, 0, "^", "01 ");
    EXPECT_EQ(Modify("song", true), U("01 song"));

    SetPair(settings, 0, "^(\\d+)[ _-]+(.*)$", "$2 [$1]");
    SetPair(settings, 1, "s", "S");
    EXPECT_EQ(Modify("07 - song", true), U("Song [07]"));
    settings.IgnoreCase = 1;
    EXPECT_EQ(Modify("07_SOS", true), U("SOS [07]"));

    // A pattern the library refuses leaves the name, shows nothing, and the next pair still runs.
    settings.IgnoreCase = 0;
    SetPair(settings, 0, "(", "x");
    EXPECT_EQ(Modify("sos", true), U("SoS"));
}

TEST_F(ModifyNameTest, RegularExpressionPairsNeedTheLibrary) {
    settings.FindCtrl = 1;
    SetPair(settings, 0, "a", "x");
    SetPair(settings, 1, "^", "01 ");
    settings.ReviceFlag = 1;
    settings.ReviceText = QStringLiteral("_");
    settings.Upper = 1;
    // The pairs are left out, the other rules still run.
    EXPECT_EQ(Modify("a:a", false), U("A_A"));
}

struct CaseWidthCase {
    const char* name;
    qint16 narrow, wide, lower, upper, proper;
    const char* expected;
};

TEST_F(ModifyNameTest, CaseAndWidthInTheirFixedOrder) {
    const CaseWidthCase cases[] = {
        {"aBc", 0, 0, 1, 0, 0, "abc"},
        {"aBc", 0, 0, 0, 1, 0, "ABC"},
        {"aBc", 0, 0, 1, 1, 0, "ABC"},
        {"hELLO wORLD", 0, 0, 1, 1, 1, "Hello World"},
        {"ａｂｃ", 0, 0, 0, 1, 0, "ＡＢＣ"},
        {"ＡＢＣ", 0, 0, 1, 0, 0, "ａｂｃ"},
        {"ガ ABC", 1, 0, 0, 0, 0, "ｶﾞ ABC"},
        {"ｶﾞ abc", 0, 1, 0, 0, 0, "ガ　ａｂｃ"},
        {"ABC ｶﾞ", 1, 1, 0, 0, 0, "ＡＢＣ　ガ"},
        {"ガ", 1, 1, 0, 0, 0, "ガ"},
        {"abc", 0, 1, 0, 1, 0, "ＡＢＣ"},
        {"ＡＢＣ", 1, 0, 1, 0, 0, "abc"},
        {"ひらがな漢字", 1, 1, 1, 1, 1, "ひらがな漢字"},
        {"aBc", 0, 0, 2, 2, 2, "aBc"},
    };
    for (const CaseWidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.Narrow = c.narrow;
        settings.Wide = c.wide;
        settings.Lower = c.lower;
        settings.Upper = c.upper;
        settings.Proper = c.proper;
        EXPECT_EQ(Modify(c.name), U(c.expected));
    }
}

TEST_F(ModifyNameTest, ProperCaseStartsEveryWord) {
    settings.Proper = 1;
    const std::pair<QString, QString> cases[] = {
        {U("the quick\tbrown\nfox\vjumps\fover\rthe"), U("The Quick\tBrown\nFox\vJumps\fOver\rThe")},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"),
         QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B")},
        {U("mcDONALD's  3RD (live)"), U("Mcdonald's  3rd (live)")},
        // The ideographic space does not separate words.
        {U("ａｂ　ｃｄ ｅｆ"), U("Ａｂ　ｃｄ Ｅｆ")},
        {U("𐐨𐐨 x"), U("𐐀𐐨 X")},
        {U(""), U("")},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name.toStdString());
        QString text = name;
        EventPacer pacer(ui);
        EXPECT_EQ(ModifyName(text, settings, nullptr, pacer), expected);
    }
}

TEST_F(ModifyNameTest, StepsRunInvalidCharactersThenPairsThenConversions) {
    settings.ReviceFlag = 1;
    settings.ReviceText = QStringLiteral("-");
    SetPair(settings, 0, "-", "_");
    SetPair(settings, 1, "B", "c");
    settings.Wide = 1;
    settings.Upper = 1;
    // ":" becomes "-", the pair turns it into "_"; the pair sees "b" before Upper makes it "B".
    EXPECT_EQ(Modify("a:b"), U("Ａ＿Ｂ"));
}

}  // namespace
}  // namespace saffrel
