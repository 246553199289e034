// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RegexLibrary.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QString>
#include <cstdlib>

namespace saffrel {
namespace {

// Reads up to the first NUL, so a text with a NUL inside has to be put together from QChar
// instead.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// When valid is false the fields after it are only fillers: the loop moves on before comparing
// them.
struct ParseCase {
    const char* command;
    bool valid;
    const char* pattern;
    const char* replacement;
    bool global;
    bool ignoreCase;
};

TEST(ParseRegexCommand, TakesCommandsApart) {
    // Rewriting example: \1-$&-$$-\0 becomes ${1}-${0}-$$-\0, so only the first two references
    // change. Between \Q and \E references stay as typed, but an escaped delimiter still loses its
    // backslash. The flag k is accepted and alters none of the checked fields, while an unknown
    // letter or a trailing space makes the whole command invalid.
    const ParseCase cases[] = {
        {"s/a/b/", true, "a", "b", false, false},
        {"s/a/b/gik", true, "a", "b", true, true},
        {"s/a/b/gk", true, "a", "b", true, false},
        {"s///", true, "", "", false, false},
        // The escaped delimiter is an ordinary slash in both fields.
        {"s/a\\/b/c\\/d/g", true, "a/b", "c/d", true, false},
        // An escaped backslash does not escape the delimiter after it.
        {"s/a\\\\/b/", true, "a\\\\", "b", false, false},
        // Perl's \1 and $& become the engine's group references; $$ stays a dollar.
        {"s/(a)/\\1-$&-$$-\\0/", true, "(a)", "${1}-${0}-$$-\\0", false, false},
        // Quoted text is not rewritten.
        {"s/\\Qa.\\/b\\E/\\Q$&\\1\\E$&/", true, "\\Qa./b\\E", "\\Q$&\\1\\E${0}", false, false},
        {"s/a/b", false, "", "", false, false},
        {"s/a", false, "", "", false, false},
        {"s/a\\/b/", false, "", "", false, false},
        {"a/b/c/", false, "", "", false, false},
        {"S/a/b/", false, "", "", false, false},
        {"", false, "", "", false, false},
        {"s/a/b/gq", false, "", "", false, false},
        {"s/a/b/g ", false, "", "", false, false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.command);
        const std::optional<RegexCommand> parsed = ParseRegexCommand(U(c.command));
        // This has to be an ASSERT, because the lines below dereference the optional and must not
        // run when it is empty.
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(parsed->pattern, U(c.pattern));
        EXPECT_EQ(parsed->replacement, U(c.replacement));
        EXPECT_EQ(parsed->global, c.global);
        EXPECT_EQ(parsed->ignoreCase, c.ignoreCase);
    }
}

class RegexReplaceTest : public ::testing::Test {
  protected:
    // Skipping here keeps the test body from running. Without the library Replace returns an error
    // text, and the comparisons would fail for a reason that has nothing to do with them.
    void SetUp() override {
        if (!library_.IsOpen()) GTEST_SKIP() << "the regular-expression library is not installed";
    }
    QString Replace(const QString& command, const QString& target) const {
        return library_.Replace(command, target);
    }

    // GoogleTest builds a new fixture for each test, so the library is opened anew every time. It
    // is opened by its default name, whatever the environment variable says.
    const RegexLibrary library_{QString::fromLatin1(kRegexDefaultLibrary)};
};

struct ReplaceCase {
    const char* command;
    const char* target;
    const char* expected;
};

TEST_F(RegexReplaceTest, Substitutes) {
    // Some results worth tracing: x* matches the empty string before a, b and c and at the end,
    // hence four dashes in -a-b-c-. In (a)|b the match of b leaves group 1 unset, which inserts
    // nothing, as does the nonexistent group 5. Ignoring case joins full-width ａ and Ａ but not the
    // ASCII A. With the flag x the space in the pattern does not count, so "a b" matches "ab".
    const ReplaceCase cases[] = {
        {"s/a/x/gk", "banana", "bxnxnx"},
        {"s/a/x/k", "banana", "bxnana"},
        {"s/A/x/gik", "bAnAna", "bxnxnx"},
        {"s/A/x/gk", "banana", "banana"},
        {"s/q/x/g", "banana", "banana"},
        // Characters, not bytes: one dot per kana or kanji.
        {"s/./-/gk", "ガ漢a😀", "----"},
        {"s/^.{2}//k", "ガ漢字", "字"},
        {"s/ａ/x/gik", "ＡａA", "xxA"},
        {"s/(\\d+) (.*)/$2 - ${1}/gk", "01 Song", "Song - 01"},
        {"s/(\\w+)-(\\w+)/\\2-\\1/", "ab-cd", "cd-ab"},
        {"s/x/$$/g", "axb", "a$b"},
        {"s/(\\w+)/\\u$1/g", "foo bar", "Foo Bar"},
        {"s/(\\w+)/\\U$1/", "foo bar", "FOO bar"},
        {"s/(a)|b/[$1]/g", "ab", "[a][]"},
        {"s/a/[$5]/", "a", "[]"},
        {"s/\\//_/g", "a/b/c", "a_b_c"},
        {"s/b/\\//g", "abc", "a/c"},
        {"s/.*//", "abc", ""},
        {"s/^/01 /gk", "song", "01 song"},
        {"s/x*/-/g", "abc", "-a-b-c-"},
        {"s/^b/x/gm", "a\nb", "a\nx"},
        {"s/a.b/x/s", "a\nb", "x"},
        {"s/a b/x/x", "ab", "x"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Replace(U(c.command), U(c.target)), U(c.expected));
    }
}

TEST_F(RegexReplaceTest, KeepsNulCharactersAndGrowsItsBuffer) {
    const QString withNul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    EXPECT_EQ(Replace(QStringLiteral("s/b/c/g"), withNul),
              QStringLiteral("a") + QChar(u'\0') + QStringLiteral("c"));

    // Far longer than the first guess at the result size.
    const QString wide(1000, QLatin1Char('w'));
    // 100 matches of 1,000 characters each make 100,000, from a target of only 100.
    const QString result =
        Replace(QStringLiteral("s/a/") + wide + QStringLiteral("/g"), QString(100, QLatin1Char('a')));
    EXPECT_EQ(result, wide.repeated(100));
}

TEST_F(RegexReplaceTest, ReportsRefusalsWithTheErrorTexts) {
    // The expected column holds only the start of the message. In s/a/\/g the backslash escapes
    // the last slash, so the replacement is never closed and the command itself is refused, unlike
    // a lone $ or an unclosed ${1, which are faults of the replacement.
    const ReplaceCase cases[] = {
        {"s/(a/x/g", "a", "unmatched pattern"},        {"s/a[/x/g", "a", "unmatched pattern"},
        {"s/a/$/g", "a", "unmatched replacement"},     {"s/a/${1/g", "a", "unmatched replacement"},
        {"s/a/\\/g", "a", "invalid target parameter"}, {"s/a/b/z", "a", "invalid target parameter"},
        {"tr/a/b/", "a", "invalid target parameter"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_TRUE(Replace(U(c.command), U(c.target)).startsWith(U(c.expected)));
    }
}

TEST_F(RegexReplaceTest, GivesUpOnRunawayPatternsAndResults) {
    // The $ cannot match before the b, so the engine tries every way to split the run of a's
    // between the two plus signs. Each further a doubles that number, and 40 of them would take
    // far too long without a limit. An error text has to come back instead.
    const QString backtracking =
        Replace(QStringLiteral("s/(a+)+$/x/"), QString(40, QLatin1Char('a')) + QLatin1Char('b'));
    EXPECT_TRUE(backtracking.startsWith(kRegexErrorPrefix)) << backtracking.toStdString();

    // Every empty match gets 5000 characters: about 25 million, more than a name can ever need.
    const QString huge =
        Replace(QStringLiteral("s/(?:)/") + QString(5000, QLatin1Char('x')) + QStringLiteral("/g"),
                QString(5000, QLatin1Char('y')));
    // The message is cut to 80 characters, since a failure here could otherwise print millions.
    EXPECT_TRUE(huge.startsWith(kRegexErrorPrefix)) << huge.left(80).toStdString();
}

TEST_F(RegexReplaceTest, ReusesCompiledPatternsWithoutMixingThemUp) {
    // More distinct patterns than the cache holds, each used twice, with both case settings.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 40; ++i) {
            const QString digit = QString::number(i % 10);
            // Commands with the same digit differ in their replacement, so reusing a compiled
            // pattern must not bring back an old replacement. For i = 3 the command s/3|Q/<3>/gi
            // turns a3q into a<3><3>; for i = 4, s/4|Q/<4>/g respects case and leaves the q,
            // giving a<4>q.
            const QString command = QStringLiteral("s/%1|Q/<%2>/g%3")
                                        .arg(digit)
                                        .arg(i)
                                        .arg(i % 2 ? QStringLiteral("i") : QString());
            const QString expected = QStringLiteral("a<%1>%2").arg(i).arg(
                i % 2 ? QStringLiteral("<%1>").arg(i) : QStringLiteral("q"));
            ASSERT_EQ(Replace(command, QStringLiteral("a") + digit + QStringLiteral("q")), expected)
                << command.toStdString();
        }
    }
}

TEST(RegexLibrary, MissingOrUnfitLibraryCountsAsAbsent) {
    // The second name is the C maths library, which can be loaded but has no regular-expression
    // functions, so a file that merely opens is not enough.
    const char* files[] = {"/nonexistent/libpcre2-8.so.0", "libm.so.6", ""};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const RegexLibrary library(U(file));
        EXPECT_FALSE(library.IsOpen());
        EXPECT_EQ(library.Replace(QStringLiteral("s/a/b/g"), QStringLiteral("a")), kRegexMissingError);
        // The command lacks its last slash. Its own error wins over the missing library, so a
        // mistyped command is reported the same way on every machine.
        EXPECT_EQ(library.Replace(QStringLiteral("s/a/b"), QStringLiteral("a")), kRegexCommandError);
    }
}

// The environment names the file the program opens, so tests can run it without the library.
class LibraryFileTest : public ::testing::Test {
  protected:
    // The environment belongs to the whole process, so a value left behind would reach later
    // tests. TearDown also runs when an assertion has ended the test early.
    void TearDown() override { unsetenv(kRegexLibraryVariable); }
};

TEST_F(LibraryFileTest, VariableNamingAMissingFileLeavesItUnavailable) {
    // The variable must be set before RegexLibraryFile is called below; the 1 replaces a value
    // that is already there.
    setenv(kRegexLibraryVariable, "/nonexistent/libpcre2-8.so.0", 1);
    const RegexLibrary library(RegexLibraryFile());
    EXPECT_FALSE(library.IsOpen());
    EXPECT_EQ(library.Replace(QStringLiteral("s/a/b/g"), QStringLiteral("a")), kRegexMissingError);
}

TEST_F(LibraryFileTest, DefaultNameOpensTheInstalledLibrary) {
    if (!RegexLibrary(QString::fromLatin1(kRegexDefaultLibrary)).IsOpen()) GTEST_SKIP() << "not installed";
    // Clears a value inherited from whoever started the tests, which would otherwise be returned
    // in place of the default name.
    unsetenv(kRegexLibraryVariable);
    EXPECT_EQ(RegexLibraryFile(), QString::fromLatin1(kRegexDefaultLibrary));
    const RegexLibrary library(RegexLibraryFile());
    EXPECT_TRUE(library.IsOpen());
    EXPECT_EQ(library.Replace(QStringLiteral("s/a/b/g"), QStringLiteral("aa")), QStringLiteral("bb"));
}

TEST_F(LibraryFileTest, EmptyVariableMeansTheDefault) {
    // A variable that is set but empty has to act like one that is not set, not as a file name.
    setenv(kRegexLibraryVariable, "", 1);
    EXPECT_EQ(RegexLibraryFile(), QString::fromLatin1(kRegexDefaultLibrary));
}

}  // namespace
}  // namespace saffrel
