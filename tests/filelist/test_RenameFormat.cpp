// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/RenameFormat.h"

#include <gtest/gtest.h>

#include "core/MessageTexts.h"
#include "settings/Settings.h"
#include "support/QStringPrinter.h"

namespace saffrel {
namespace {

// Checks how a rename format text is parsed and then filled with one file's values to make a name.
// A case goes through ParseRenameFormat, which returns a format together with an optional error,
// and then through Apply, which builds the name. The first tests compare those names for a full
// and a nearly bare set of values. The later ones check which inputs a format asks its caller to
// supply, which fault a bad text reports and how that fault is worded for the user. No test leaves
// state for another, so their order is free.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Gives the tag fields different values, so a mix-up of two fields shows in the result. Parent and
// Modified stay unset on purpose: the test of an unknown time or folder relies on finding them
// empty here.
RenameFormatValues Full() {
    RenameFormatValues v;
    v.Title = U("白い夏");
    v.Artist = U("Band");
    v.Album = U("Best");
    v.Year = U("1999");
    v.Track = 3;
    v.Disc = 2;
    v.FileName = U("old name");
    v.Kind = U("MP3");
    return v;
}

// Title and artist only, the way a file without album, year and numbers reads.
RenameFormatValues Sparse() {
    RenameFormatValues v;
    v.Title = U("Song");
    // "---" counts as no artist inside brackets but is printed as it stands outside them:
    // "%artist% - %title%" gives "--- - Song", while "[%artist% - ]%title%" gives just "Song".
    v.Artist = U("---");
    v.FileName = U("f");
    v.Kind = U("HTML");
    return v;
}

QString Applied(const char* format, const RenameFormatValues& values) {
    const ParsedRenameFormat parsed = ParseRenameFormat(U(format));
    // The check does not stop the helper. A refused text still leaves the default format behind,
    // so Apply then returns the bare title and the caller's comparison normally fails as well.
    EXPECT_FALSE(parsed.error) << format;
    return parsed.format.Apply(values);
}

TEST(RenameFormat, FieldsBracketsAndPercentSigns) {
    // Each format is paired with its result for Full() and for Sparse(). In "[%disc%-][%track%]
    // %album%" the sparse values drop both sections and leave the album empty, so what remains is
    // the single space between them. A section without any field, such as "[no fields]", is kept,
    // because nothing in it can be empty.
    const struct {
        const char* format;
        const char* full;
        const char* sparse;
    } cases[] = {
        {"%title%", "白い夏", "Song"},
        {"%artist% - %title%", "Band - 白い夏", "--- - Song"},
        {"[%artist% - ]%title%", "Band - 白い夏", "Song"},
        {"[%track% ]%title%", "03 白い夏", "Song"},
        {"%track1%.%title%", "3.白い夏", ".Song"},
        {"[%disc%-][%track%] %album%", "2-03 Best", " "},
        {"%year%", "1999", ""},
        {"[(%year%) ]%album%", "(1999) Best", ""},
        {"%filename% (%kind%)", "old name (MP3)", "f (HTML)"},
        {"[%artist% %album%]x", "Band Bestx", "x"},
        {"[no fields]%title%", "no fields白い夏", "no fieldsSong"},
        {"[]%title%", "白い夏", "Song"},
        {"100%% %title%", "100% 白い夏", "100% Song"},
        {"%%title%%", "%title%", "%title%"},
        {"%TITLE% %Artist%", "白い夏 Band", "Song ---"},
        {"曲：%title%【%album%】", "曲：白い夏【Best】", "曲：Song【】"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Applied(c.format, Full()), U(c.full)) << c.format;
        EXPECT_EQ(Applied(c.format, Sparse()), U(c.sparse)) << c.format;
    }
}

TEST(RenameFormat, WhatCountsAsEmptyInsideBrackets) {
    const struct {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and can sit in
        // the table. Each one spoils a single field of an otherwise full set, so the dropped
        // section can have only that cause.
        void (*set)(RenameFormatValues&);
        const char* format;
        const char* expected;
    } cases[] = {
        {"empty artist", [](RenameFormatValues& v) { v.Artist.clear(); }, "[%artist% - ]%title%", "白い夏"},
        {"artist of spaces", [](RenameFormatValues& v) { v.Artist = U("  "); }, "[%artist% - ]%title%",
         "白い夏"},
        {"no reader's artist", [](RenameFormatValues& v) { v.Artist = U("---"); }, "[%artist% - ]%title%",
         "白い夏"},
        {"\"---\" outside brackets stays", [](RenameFormatValues& v) { v.Title = U("---"); }, "%title%",
         "---"},
        {"year 0", [](RenameFormatValues& v) { v.Year = U("0"); }, "[%year% ]%title%", "白い夏"},
        {"year 0 outside brackets", [](RenameFormatValues& v) { v.Year = U("0"); }, "<%year%>", "<>"},
        {"track 0", [](RenameFormatValues& v) { v.Track = 0; }, "[%track1%. ]%title%", "白い夏"},
        {"disc 0", [](RenameFormatValues& v) { v.Disc = 0; }, "[%disc%-]%track%", "03"},
        {"track above 99", [](RenameFormatValues& v) { v.Track = 120; }, "%track% %track1%", "120 120"},
        {"one empty field drops its whole section", [](RenameFormatValues& v) { v.Album.clear(); },
         "[%artist% - %album% - ]%title%", "白い夏"},
    };
    for (const auto& c : cases) {
        // A fresh copy for every case keeps the field cleared by one case from emptying a section
        // in the next.
        RenameFormatValues v = Full();
        c.set(v);
        EXPECT_EQ(Applied(c.format, v), U(c.expected)) << c.what;
    }
}

TEST(RenameFormat, TheDefaultGivesTheTitleExactly) {
    const RenameFormat defaultFormat;
    EXPECT_FALSE(defaultFormat.NeedsTags());
    // The format text that fresh settings hold is parsed as well, because it has to behave exactly
    // like a default-constructed RenameFormat. If the two drifted apart, names would depend on
    // whether the stored text had been read.
    const ParsedRenameFormat stored = ParseRenameFormat(Settings{}.RenameFormat);
    ASSERT_FALSE(stored.error);
    EXPECT_FALSE(stored.format.NeedsTags());
    // These titles would change if Apply trimmed values, treated them as empty or read them as
    // format text again. "[x]", for example, would lose its brackets, and "---" would vanish under
    // the rule for bracketed sections.
    const QString titles[] = {U(""),
                              U("   "),
                              U("---"),
                              U(" a "),
                              U("a/b"),
                              U("a?b"),
                              U("x\ty\r\n"),
                              U(".."),
                              U("％曲％"),
                              U("[x]"),
                              QString(5000, QChar(u'あ'))};
    for (const QString& title : titles) {
        RenameFormatValues v = Full();
        v.Title = title;
        EXPECT_EQ(defaultFormat.Apply(v), title);
        EXPECT_EQ(stored.format.Apply(v), title);
    }
}

TEST(RenameFormat, OnlyTagFieldsNeedTheFileReadAgain) {
    // Title, artist, file name and kind are answered without the tags. Album, year, track and disc
    // need them, and brackets around a field make no difference to that.
    const std::pair<const char*, bool> cases[] = {
        {"%title% %artist% %filename% %kind% 100%%", false},
        {"[%album%]", true},
        {"%year%", true},
        {"%track%", true},
        {"%track1%", true},
        {"%disc%", true},
    };
    for (const auto& [format, needs] : cases) {
        const ParsedRenameFormat parsed = ParseRenameFormat(U(format));
        ASSERT_FALSE(parsed.error) << format;
        EXPECT_EQ(parsed.format.NeedsTags(), needs) << format;
    }
}

TEST(RenameFormat, CounterFolderAndDateFields) {
    RenameFormatValues v = Full();
    v.Parent = U("Disc 1");
    // The single-digit parts show the zero padding: 9 milliseconds come out as "009". The date is
    // a Saturday, which the "ddd" case expects as "Sat".
    v.Modified = QDateTime(QDate(2003, 4, 5), QTime(6, 7, 8, 9));
    // The number after "counter:" is the least count of digits, with the sign not counted: -3 at
    // width 3 gives "-003", and 1234 at width 1 stays whole. Unlike track 0, a counter of 0 is a
    // real value, so "[%counter:2%-]" keeps its section and gives "00-". Brackets inside a date
    // field belong to the date text and open no section.
    const struct {
        const char* format;
        qint64 counter;
        const char* expected;
    } cases[] = {
        {"%counter% %title%", 1, "1 白い夏"},
        {"%counter:3%", 7, "007"},
        {"%COUNTER:1%", 1234, "1234"},
        {"%counter:9%", 2147483647, "2147483647"},
        {"%counter:9%", 5, "000000005"},
        {"%counter:3%", -3, "-003"},
        {"%counter%", -2147483648LL, "-2147483648"},
        {"[%counter:2%-]%title%", 0, "00-白い夏"},
        {"%parent%/%filename%", 1, "Disc 1/old name"},
        {"%date%", 1, "2003-04-05"},
        {"%date:%", 1, "2003-04-05"},
        {"%Date:yyyyMMdd HH:mm:ss.zzz%", 1, "20030405 06:07:08.009"},
        {"%date:[yy] MMM ddd%", 1, "[03] Apr Sat"},
        {"%date:'just words'%", 1, "just words"},
        {"[%date:yy% ]%title%", 1, "03 白い夏"},
    };
    for (const auto& c : cases) {
        // Only the counter changes from case to case; folder and date stay as set above.
        v.Counter = c.counter;
        EXPECT_EQ(Applied(c.format, v), U(c.expected)) << c.format;
    }

    // An unknown time or folder is empty, and takes its bracketed section with it.
    RenameFormatValues unknown = Full();
    EXPECT_EQ(Applied("[%date% ][%parent%/]%title%", unknown), U("白い夏"));
}

TEST(RenameFormat, LongAndLiteralDateFormatsGiveTheSameNameEveryTime) {
    RenameFormatValues v = Full();
    v.Modified = QDateTime(QDate(2010, 1, 31), QTime(23, 59, 59));
    // The quotes make the ten thousand letters literal text for the date format, so they must come
    // out unchanged.
    const QString literal =
        QStringLiteral("%date:'") + QString(10000, QLatin1Char('x')) + QStringLiteral("'%");
    // Unquoted, these letters belong to the date pattern. What they expand to is not spelled out
    // below, only that the result is not empty and comes out the same each time.
    const QString repeated = QStringLiteral("%date:") + QString(10000, QLatin1Char('y')) + QLatin1Char('%');
    const QString plain = QStringLiteral("%date:") + QString(10000, QLatin1Char('.')) + QLatin1Char('%');
    for (const QString& text : {literal, repeated, plain}) {
        const ParsedRenameFormat parsed = ParseRenameFormat(text);
        ASSERT_FALSE(parsed.error);
        const QString first = parsed.format.Apply(v);
        EXPECT_FALSE(first.isEmpty());
        // Applying the same parsed format twice would reveal state left behind by Apply; parsing
        // the text anew on the next line would reveal a result that depends on one particular
        // parse.
        EXPECT_EQ(parsed.format.Apply(v), first);
        EXPECT_EQ(ParseRenameFormat(text).format.Apply(v), first);
    }
    EXPECT_EQ(ParseRenameFormat(literal).format.Apply(v), QString(10000, QLatin1Char('x')));
    EXPECT_EQ(ParseRenameFormat(plain).format.Apply(v), QString(10000, QLatin1Char('.')));
}

TEST(RenameFormat, WhatEachFieldAsksOfTheCommand) {
    // The three flags are independent, and "%track% %counter% %date%" raises them all.
    // "%%counter%%" raises none, since doubled percent signs make it the plain text "%counter%".
    const struct {
        const char* format;
        bool tags;
        bool counter;
        bool modified;
    } cases[] = {
        {"%title% %parent%", false, false, false}, {"%counter%", false, true, false},
        {"[%counter:4%]", false, true, false},     {"%date%", false, false, true},
        {"%date:HH mm%", false, false, true},      {"%track% %counter% %date%", true, true, true},
        {"%%counter%%", false, false, false},
    };
    for (const auto& c : cases) {
        const ParsedRenameFormat parsed = ParseRenameFormat(U(c.format));
        ASSERT_FALSE(parsed.error) << c.format;
        EXPECT_EQ(parsed.format.NeedsTags(), c.tags) << c.format;
        EXPECT_EQ(parsed.format.NeedsCounter(), c.counter) << c.format;
        EXPECT_EQ(parsed.format.NeedsModified(), c.modified) << c.format;
    }
}

TEST(RenameFormat, RefusalsNameTheFirstFault) {
    // The fault met first from the left wins: "] %bogus%" reports the bracket, "%bogus% ]" the
    // field. A bracket left open shows only at the end of the text, so "[%title% 50%" reports the
    // stray percent sign instead. The field is filled only for UnknownField, with its percent
    // signs and its case as typed.
    const struct {
        const char* format;
        RenameFormatFault fault;
        const char* field;
    } cases[] = {
        {"%titel%", RenameFormatFault::UnknownField, "%titel%"},
        {"%アーティスト% - %title%", RenameFormatFault::UnknownField, "%アーティスト%"},
        {"%title% %Genre%", RenameFormatFault::UnknownField, "%Genre%"},
        {"%track2%", RenameFormatFault::UnknownField, "%track2%"},
        {"[%title%", RenameFormatFault::Brackets, ""},
        {"%title%]", RenameFormatFault::Brackets, ""},
        {"[[%title%]]", RenameFormatFault::Brackets, ""},
        {"[a][b]]", RenameFormatFault::Brackets, ""},
        {"%title", RenameFormatFault::Percent, ""},
        {"100% %title%", RenameFormatFault::Percent, ""},
        {"%", RenameFormatFault::Percent, ""},
        {"%ti\ttle%", RenameFormatFault::Percent, ""},
        {"%[title]%", RenameFormatFault::Percent, ""},
        {"%%%", RenameFormatFault::Percent, ""},
        {"[%title% 50%", RenameFormatFault::Percent, ""},
        {"] %bogus%", RenameFormatFault::Brackets, ""},
        {"%bogus% ]", RenameFormatFault::UnknownField, "%bogus%"},
        {"%counter:0%", RenameFormatFault::UnknownField, "%counter:0%"},
        {"%counter:10%", RenameFormatFault::UnknownField, "%counter:10%"},
        {"%counter:%", RenameFormatFault::UnknownField, "%counter:%"},
        {"%counter:-1%", RenameFormatFault::UnknownField, "%counter:-1%"},
        {"%counter:x%", RenameFormatFault::UnknownField, "%counter:x%"},
        {"%parent:2%", RenameFormatFault::UnknownField, "%parent:2%"},
        {"%date:yyyy", RenameFormatFault::Percent, ""},
    };
    for (const auto& c : cases) {
        const ParsedRenameFormat parsed = ParseRenameFormat(U(c.format));
        // This has to stop the test, because the lines below dereference the error.
        ASSERT_TRUE(parsed.error) << c.format;
        EXPECT_EQ(parsed.error->fault, c.fault) << c.format;
        EXPECT_EQ(parsed.error->field, U(c.field)) << c.format;
        // What a refused text leaves behind is the default format, never half of the refused one.
        EXPECT_EQ(parsed.format.Apply(Full()), U("白い夏")) << c.format;
    }
}

TEST(RenameFormat, RefusalTexts) {
    const struct {
        RenameFormatError error;
        QString prompt;
    } cases[] = {
        {{RenameFormatFault::UnknownField, U("%titel%")},
         U("リネーム名の形式に不明な項目があります\r\n%titel%")},
        {{RenameFormatFault::Brackets, {}}, U("リネーム名の形式の括弧が正しくありません")},
        {{RenameFormatFault::Percent, {}}, U("リネーム名の形式の % が正しくありません")},
    };
    for (const auto& c : cases) {
        // Only the prompt differs between the faults; title, icon and button are the same for all
        // three.
        const MessageText text = ComposeMessage(RenameFormatRefused{c.error});
        EXPECT_EQ(text.prompt, c.prompt);
        EXPECT_EQ(text.title, U("設定"));
        EXPECT_EQ(text.icon, MsgIcon::Exclamation);
        EXPECT_EQ(text.buttons, MsgButtons::Ok);
    }
    // A field as long as a whole format is shown by its start; a surrogate pair is never split.
    const QString longField = QLatin1Char('%') + QString(38, QLatin1Char('x')) + U("𝄞") +
                              QString(5000, QLatin1Char('y')) + QLatin1Char('%');
    const ParsedRenameFormat parsed = ParseRenameFormat(longField);
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->field, longField);
    // The percent sign and 38 letters make 39 code units, and the surrogate pair would be the 40th
    // and 41st. The cut therefore falls before the pair, and the ellipsis follows the last x. The
    // shortening belongs to the message alone: the error itself still carries the whole field, as
    // checked above.
    EXPECT_EQ(ComposeMessage(RenameFormatRefused{*parsed.error}).prompt,
              U("リネーム名の形式に不明な項目があります\r\n%") + QString(38, QLatin1Char('x')) + U("…"));
}

TEST(RenameFormat, HugeFormatsAndOddValuesAreDeterministic) {
    // Ten thousand characters of text, fields and sections.
    QString format;
    while (format.size() < 10000) format += U("[%track% ]%title%/%%[%album%]\x01");
    const ParsedRenameFormat parsed = ParseRenameFormat(format);
    ASSERT_FALSE(parsed.error);
    RenameFormatValues odd = Full();
    // A title with path separators and an album with a line break must come through unaltered, so
    // neither may end a section or be cleaned up on the way.
    odd.Title = U("../../etc/passwd");
    odd.Album = U("a\nb");
    const QString once = parsed.format.Apply(odd);
    EXPECT_EQ(parsed.format.Apply(odd), once);
    // One round of the pattern gives "03 ", the title, "/", a single "%", the album and the
    // control character, and then the next round begins. The literal is split after \x01 because a
    // hex escape takes in every hex digit that follows, and the "03" would otherwise become part
    // of it.
    EXPECT_TRUE(
        once.startsWith(U("03 ../../etc/passwd/%a\nb\x01"
                          "03 ")))
        << once.left(40).toStdString();
    // Values go into the name as they are: the invalid-character rules and the apply refuse them later.
    EXPECT_EQ(Applied("%artist%",
                      [] {
                          RenameFormatValues v = Full();
                          v.Artist = U("x/y\x7f");
                          return v;
                      }()),
              U("x/y\x7f"));

    // A long unclosed field or a long text without any field costs one pass and refuses cleanly.
    EXPECT_EQ(ParseRenameFormat(U("%") + QString(10000, QLatin1Char('a'))).error->fault,
              RenameFormatFault::Percent);
    // An opening bracket inside an open section is already a fault, as "[[%title%]]" shows above.
    EXPECT_EQ(ParseRenameFormat(QString(10000, QLatin1Char('['))).error->fault, RenameFormatFault::Brackets);
    EXPECT_EQ(ParseRenameFormat(QString(10000, QLatin1Char('z'))).format.Apply(Full()),
              QString(10000, QLatin1Char('z')));
}

TEST(RenameFormat, TheSampleFillsEveryField) {
    const RenameFormatValues& s = SampleRenameFormatValues();
    // A sample value that counted as empty would take its bracketed section out of the expected
    // name, so this one comparison also proves that disc, track, artist, album and year are all
    // filled.
    EXPECT_EQ(Applied("[%disc%-][%track% ][%artist% - ][%album% ][(%year%) ]%title% %filename% %kind%", s),
              U("1-03 アーティスト - アルバム (2001) 夏の日 track03 MP3"));
}

}  // namespace
}  // namespace saffrel
