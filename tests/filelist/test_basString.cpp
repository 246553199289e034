// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/basString.h"

#include <gtest/gtest.h>

#include <QString>

#include "platform/RegexLibrary.h"

namespace saffrel {
namespace {

// These tests check a text replacement with a start, a count and a case mode, the command text
// built for a regular-expression library, the recognition of error texts, and a replacement run
// through the library itself. The tables hold UTF-8 literals, which U turns into QString just
// before the call, so the functions see UTF-16 text and not bytes. Only the last test loads the
// library; the others need nothing installed.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

struct ReplaceTextCase {
    const char* source;
    const char* find;
    const char* replacement;
    // Counts from 1. Searching "abcabc" for "b", start 2 replaces the b at 2 and the one at 5,
    // while start 3 replaces only the one at 5. A start past the end, 4 for "abc", changes
    // nothing.
    int start;
    // -1 sets no limit and 0 replaces nothing.
    int count;
    // 0 compares exactly, 1 ignores case.
    int mode;
    const char* expected;
};

TEST(ReplaceText, ReplacesFromStartUpToCount) {
    const ReplaceTextCase cases[] = {
        // Occurrences never overlap.
        {"aaa", "aa", "x", 1, -1, 0, "xa"},
        {"aaaa", "aa", "x", 1, -1, 0, "xx"},
        {"aAa", "A", "x", 1, -1, 0, "axa"},
        {"aAa", "A", "x", 1, -1, 1, "xxx"},
        {"aAa", "a", "", 1, -1, 1, ""},
        // The text before the start is copied untouched; the start itself may match.
        {"abcabc", "b", "X", 3, -1, 0, "abcaXc"},
        {"abcabc", "b", "X", 2, -1, 0, "aXcaXc"},
        {"abc", "c", "X", 3, -1, 0, "abX"},
        {"abcabc", "b", "X", 1, 1, 0, "aXcabc"},
        {"abcabc", "b", "X", 1, 0, 0, "abcabc"},
        // Replaced text is not searched again, so a replacement holding its search text ends.
        {"a-b--c", "-", " - ", 1, -1, 0, "a - b -  - c"},
        {"ab", "ab", "abab", 1, -1, 0, "abab"},
        // Nothing to do.
        {"", "a", "x", 1, -1, 0, ""},
        {"abc", "", "x", 1, -1, 0, "abc"},
        {"abc", "b", "x", 4, -1, 0, "abc"},
        {"abc", "z", "x", 1, -1, 0, "abc"},
        // Full-width letters have case too; exact mode compares code units only.
        {"ＡＢａｂ", "ａ", "x", 1, -1, 1, "xＢxｂ"},
        {"ＡＢａｂ", "Ａ", "x", 1, -1, 0, "xＢａｂ"},
        {"ｶﾞガ", "ガ", "x", 1, -1, 1, "ｶﾞx"},
        {"😀a😀", "😀", "x", 1, -1, 0, "xax"},
    };
    for (const ReplaceTextCase& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " / " + c.find + " from " + std::to_string(c.start));
        EXPECT_EQ(ReplaceText(U(c.source), U(c.find), U(c.replacement), c.start, c.count, c.mode),
                  U(c.expected));
    }
}

// The flags are gk, with an i between them when case is ignored. A null replacement simply leaves
// its field empty, so two slashes meet.
TEST(RegexCommandText, JoinsTheFieldsWithTheFlags) {
    EXPECT_EQ(RegexCommandText(QStringLiteral("^(\\d+)"), QStringLiteral("$1 "), false),
              QStringLiteral("s/^(\\d+)/$1 /gk"));
    EXPECT_EQ(RegexCommandText(QStringLiteral("a"), QString(), true), QStringLiteral("s/a//gik"));
}

// The first two forms, with and without spaces, must be the whole text in either case, so one
// extra letter or a leading space makes them ordinary text. The third is a prefix and may be
// followed by anything.
TEST(IsRegexErrorText, RecognisesTheThreeForms) {
    const std::pair<const char*, bool> cases[] = {
        {"invalid target parameter", true},
        {"Invalid Target Parameter", true},
        {"invalidtargetparameter", true},
        {"INVALIDTARGETPARAMETER", true},
        {"unmatched", true},
        {"unmatched pattern: missing closing parenthesis", true},
        {"Unmatched ( in regex", true},
        {"unmatche", false},
        {"invalid target parameters", false},
        {" invalid target parameter", false},
        {"an unmatched sock", false},
        {"", false},
    };
    for (const auto& [text, isError] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(IsRegexErrorText(U(text)), isError);
    }
}

struct RegexReplaceCase {
    const char* target;
    const char* pattern;
    const char* replacement;
    bool ignoreCase;
    const char* expected;
};

// The caller gets the unchanged target for a refused pattern as well as for one that matches
// nothing. A slash is escaped in the pattern because the plain one separates the fields of the
// command text.
TEST(RegexReplace, SubstitutesOrLeavesTheTargetOnError) {
    const RegexLibrary library(QString::fromLatin1(kRegexDefaultLibrary));
    if (!library.IsOpen()) GTEST_SKIP() << "the regular-expression library is not installed";
    const RegexReplaceCase cases[] = {
        {"01 - Song", "^\\d+ - ", "", false, "Song"},
        {"Artist - Title", "(.*) - (.*)", "$2 ($1)", false, "Title (Artist)"},
        {"ABCabc", "b", "x", true, "AxCaxc"},
        {"ABCabc", "b", "x", false, "ABCaxc"},
        {"曲名ガ曲名", "曲名", "title", false, "titleガtitle"},
        {"a/b", "\\/", "_", false, "a_b"},
        // An empty result is a result.
        {"abc", ".*", "", false, ""},
        // Refused patterns and replacements.
        {"abc", "(", "x", false, "abc"},
        {"abc", "b", "$", false, "abc"},
        // A result that reads like an error text counts as one.
        {"x", "x", "unmatched", false, "x"},
    };
    for (const RegexReplaceCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(RegexReplace(library, U(c.target), U(c.pattern), U(c.replacement), c.ignoreCase),
                  U(c.expected));
    }
}

}  // namespace
}  // namespace saffrel
