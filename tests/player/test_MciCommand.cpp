// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MciCommand.h"

#include <gtest/gtest.h>

#include <QString>

#include "support/QStringPrinter.h"

namespace saffrel {

// Feeds command strings to ParseMciCommand and compares the error and the parsed fields with what
// is expected. The table tests pass their rows to Check, which parses the text and, when success
// is expected, compares the one line that Describe builds from the result. The round trip test
// compares path and alias directly instead. PrintTo makes a failed error comparison show
// ErrorNumber's value, and it stays outside the unnamed namespace because GoogleTest finds it by
// argument-dependent lookup.
void PrintTo(MciError error, std::ostream* os) { *os << ErrorNumber(error); }

namespace {

// Decodes as UTF-8 so the Japanese rows compare as characters. The text ends at the first NUL, so
// a row cannot hold one inside a path.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// What a parsed command comes out as, in one line, so a table can say it.
QString Describe(const MciCommand& c) {
    switch (c.verb) {
        case MciVerb::Open:
            // Both values go into one arg call, so a "%2" inside the path stays as it is; chained
            // calls would replace it with the alias. The brackets make spaces at either end of the
            // path visible.
            return QStringLiteral("open [%1] as %2").arg(c.path, c.alias);
        case MciVerb::Play:
            return QStringLiteral("play ") + c.alias;
        case MciVerb::Pause:
            return QStringLiteral("pause ") + c.alias;
        case MciVerb::Stop:
            return QStringLiteral("stop ") + c.alias;
        case MciVerb::Close:
            return c.all ? QStringLiteral("close all") : QStringLiteral("close ") + c.alias;
        case MciVerb::Seek:
            // An empty seekTarget prints as "start" while a target of 0 prints as "0", which keeps
            // "to Start" and "to 0" apart.
            return QStringLiteral("seek %1 %2")
                .arg(c.alias, c.seekTarget ? QString::number(*c.seekTarget) : QStringLiteral("start"));
        case MciVerb::Status: {
            // Any item other than Mode and Position reads as "length", so a new item needs its own
            // branch here to be told apart.
            const char* item = c.statusItem == MciStatusItem::Mode       ? "mode"
                               : c.statusItem == MciStatusItem::Position ? "position"
                                                                         : "length";
            return QStringLiteral("status %1 %2").arg(c.alias, QLatin1String(item));
        }
        case MciVerb::Set:
            // Only the alias is shown, so the "milliseconds" and "ms" rows both expect "set MCI".
            return QStringLiteral("set ") + c.alias;
        case MciVerb::Where:
            return QStringLiteral("where ") + c.alias;
        case MciVerb::Window:
            return QStringLiteral("window %1 %2")
                .arg(c.alias, c.windowHandle ? QString::number(*c.windowHandle) : QStringLiteral("default"));
        case MciVerb::Put:
            // Has to return before the lines below, which dereference destination.
            if (!c.destination) return QStringLiteral("put %1 whole").arg(c.alias);
            // The last two numbers of the command are a size, not a second corner: "at 1 2 3 4"
            // must come out as "1,2 3x4".
            return QStringLiteral("put %1 %2,%3 %4x%5")
                .arg(c.alias)
                .arg(c.destination->x())
                .arg(c.destination->y())
                .arg(c.destination->width())
                .arg(c.destination->height());
    }
    // Reached only if the verb matches no case. The empty string then differs from the expected
    // text of every success row.
    return {};
}

struct Case {
    const char* command;
    const char* parsed;  // Describe() of the command, or empty when it must fail
    // Rows that leave this out expect success.
    MciError error = MciError::None;
};

void Check(const Case& c) {
    // All rows fail on the same lines below, so the trace is what names the command at fault.
    SCOPED_TRACE(c.command);
    const MciParseResult r = ParseMciCommand(U(c.command));
    EXPECT_EQ(r.error, c.error);
    // Tests the expected error, not the returned one. A row that should parse but doesn't
    // therefore reports its description too, and the "" in error rows is never compared.
    if (c.error == MciError::None) {
        EXPECT_EQ(Describe(r.command), U(c.parsed));
    }
}

TEST(MciCommand, EveryFormTheLayerSends) {
    const Case cases[] = {
        {"Open \"/music/a.mp3\" alias MCI", "open [/music/a.mp3] as MCI"},
        {"Open \"/music/a.mp3\" alias MCILENGTH", "open [/music/a.mp3] as MCILENGTH"},
        {"Play MCI", "play MCI"},
        {"Pause MCI", "pause MCI"},
        {"Stop MCI", "stop MCI"},
        {"Seek MCI to Start", "seek MCI start"},
        {"seek MCI to 83500", "seek MCI 83500"},
        {"seek MCI to 0", "seek MCI 0"},
        {"seek MCI to 4294967295", "seek MCI 4294967295"},
        {"Close MCI", "close MCI"},
        {"close all", "close all"},
        {"status MCI mode", "status MCI mode"},
        {"status MCI position", "status MCI position"},
        {"status MCILENGTH length", "status MCILENGTH length"},
        {"set MCI time format milliseconds", "set MCI"},
        {"set MCI time format ms", "set MCI"},
        {"where MCI source", "where MCI"},
        {"window MCI handle 62914567", "window MCI 62914567"},
        {"window MCI handle default", "window MCI default"},
        {"put MCI destination at 0 0 320 240", "put MCI 0,0 320x240"},
        {"put MCI destination at -4 7 1 2", "put MCI -4,7 1x2"},
        {"put MCI destination", "put MCI whole"},
    };
    for (const Case& c : cases) Check(c);
}

// Keywords match in any case, but the alias keeps the case it was typed in: "pAuSe Mci" gives
// "pause Mci". Describe writes the verb in lower case itself.
TEST(MciCommand, WordsAndAliasesIgnoreCaseAndSpacing) {
    const Case cases[] = {
        {"PLAY mci", "play mci"},
        {"pAuSe Mci", "pause Mci"},
        {"  status\tMCI   MODE  ", "status MCI mode"},
        {"SEEK MCI TO START", "seek MCI start"},
        {"Set MCI Time Format MilliSeconds", "set MCI"},
        {"WHERE MCI SOURCE", "where MCI"},
        {"CLOSE ALL", "close all"},
        {"OPEN \"a\" ALIAS X", "open [a] as X"},
        {"open \"a\"   Alias   X  \r\n", "open [a] as X"},
        {"WINDOW mci HANDLE DEFAULT", "window mci default"},
        {"Put MCI Destination At 1 2 3 4", "put MCI 1,2 3x4"},
    };
    for (const Case& c : cases) Check(c);
}

// The closing quote is the one before the last alias clause. In the row with B.mp3, stopping at
// the first quote followed by alias would cut the path to /m/a. With three quotes in a row, the
// outer two delimit and the middle one is the path.
TEST(MciCommand, OpenTakesThePathExactlyAsQuoted) {
    const Case cases[] = {
        {"open \"/m/with space/song.mp3\" alias MCI", "open [/m/with space/song.mp3] as MCI"},
        // A quote inside the path does not end it: the alias clause is the last one.
        {"open \"/m/say \"hi\".mp3\" alias MCI", "open [/m/say \"hi\".mp3] as MCI"},
        {"open \"/m/a\" alias B.mp3\" alias MCI", "open [/m/a\" alias B.mp3] as MCI"},
        {"open \"/m/\"\" alias MCI", "open [/m/\"] as MCI"},
        {"open \"\"\" alias MCI", "open [\"] as MCI"},
        {"open \"/m/my alias song.mid\" alias MCI", "open [/m/my alias song.mid] as MCI"},
        {"open \"/m/line\nbreak.wav\" alias MCI", "open [/m/line\nbreak.wav] as MCI"},
        {"open \"/m/back\\slash.wav\" alias MCI", "open [/m/back\\slash.wav] as MCI"},
        {"open \"/m/100%#?&.mp3\" alias MCI", "open [/m/100%#?&.mp3] as MCI"},
        {"open \"/音楽/さくら　桜.mid\" alias MCI", "open [/音楽/さくら　桜.mid] as MCI"},
        {"open \"  spaced  \" alias MCI", "open [  spaced  ] as MCI"},
        {"open \"/m/ends with newline\n\" alias MCI", "open [/m/ends with newline\n] as MCI"},
        {"open /m/unquoted.mp3 alias MCI", "open [/m/unquoted.mp3] as MCI"},
    };
    for (const Case& c : cases) Check(c);
}

// The error depends on how far the text makes sense. A seek to 4294967295 parses, 4294967296 is
// ParamOverflow, and -1 is BadInteger. In the mpegvideo row the text before the last alias clause
// does not end in a quote, hence NoClosingQuote, although a quote stands earlier.
TEST(MciCommand, MalformedCommandsAnswerAnError) {
    const Case cases[] = {
        {"", "", MciError::MissingCommandString},
        {"  \t ", "", MciError::MissingCommandString},
        {"rewind MCI", "", MciError::UnrecognizedCommand},
        {"playMCI", "", MciError::UnrecognizedCommand},
        {"play", "", MciError::MissingDeviceName},
        {"play MCI now", "", MciError::UnrecognizedKeyword},
        {"play all", "", MciError::CannotUseAll},
        {"open \"a\" alias all", "", MciError::CannotUseAll},
        {"seek MCI", "", MciError::MissingParameter},
        {"seek MCI to", "", MciError::MissingParameter},
        {"seek MCI from 3", "", MciError::UnrecognizedKeyword},
        {"seek MCI to -1", "", MciError::BadInteger},
        {"seek MCI to 12ms", "", MciError::BadInteger},
        {"seek MCI to 4294967296", "", MciError::ParamOverflow},
        {"status MCI", "", MciError::MissingParameter},
        {"status MCI volume", "", MciError::UnrecognizedKeyword},
        {"set MCI time format frames", "", MciError::BadTimeFormat},
        {"set MCI audio all off", "", MciError::UnrecognizedKeyword},
        {"set MCI time format", "", MciError::MissingParameter},
        {"where MCI destination", "", MciError::UnrecognizedKeyword},
        {"window MCI handle", "", MciError::MissingParameter},
        {"window MCI handle 0x1c00007", "", MciError::BadInteger},
        {"window MCI handle 99999999999", "", MciError::ParamOverflow},
        {"put MCI destination at 0 0 320", "", MciError::MissingParameter},
        {"put MCI destination at 0 0 -320 240", "", MciError::BadInteger},
        {"put MCI source at 0 0 1 1", "", MciError::UnrecognizedKeyword},
        {"open", "", MciError::MissingParameter},
        {"open \"/m/a.mp3\"", "", MciError::MissingParameter},
        {"open \"/m/a.mp3\" alias", "", MciError::MissingParameter},
        {"open \"/m/a.mp3 alias MCI", "", MciError::NoClosingQuote},
        {"open \"/m/a.mp3", "", MciError::NoClosingQuote},
        {"open \"\" alias MCI", "", MciError::MissingParameter},
        {"open alias MCI", "", MciError::MissingParameter},
        {"open /m/two words.mp3 alias MCI", "", MciError::UnrecognizedKeyword},
        {"open \"/m/a.mp3\" type mpegvideo alias MCI", "", MciError::NoClosingQuote},
        {"open \"/m/a.mp3\" alias MC\"I", "", MciError::UnrecognizedKeyword},
    };
    for (const Case& c : cases) Check(c);
}

// Any path put between the quotes comes back out exactly: quotes, the word alias, white space and
// line breaks inside it never end it early.
TEST(MciCommand, EveryPathSurvivesTheRoundTrip) {
    const char* paths[] = {
        "\"",
        "\"\"",
        "a\" alias b",
        " alias x\" alias ",
        "\n",
        "\t lead",
        "trail \t",
        "x alias",
        "alias",
        "\"quoted\"",
        "日本語 \" ファイル",
        "a\\\"b",
        "%20#frag?q=1",
        "/m/a\" alias MCI\"",
        "ends with alias MCI",
    };
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        const MciParseResult r =
            ParseMciCommand(QStringLiteral("open \"") + U(path) + QStringLiteral("\" alias MCI"));
        // ASSERT leaves the test at the first path that fails to parse, since its fields would
        // mean nothing; Check uses EXPECT, so its tables run to the end.
        ASSERT_EQ(r.error, MciError::None);
        EXPECT_EQ(r.command.path, U(path));
        EXPECT_EQ(r.command.alias, QStringLiteral("MCI"));
    }
}

}  // namespace
}  // namespace saffrel
