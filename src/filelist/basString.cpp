// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/basString.h"

#include "platform/RegexLibrary.h"

namespace saffrel {

// Substitution in strings, by a plain scan or through the regular-expression library. ReplaceText
// copies the untouched stretches and the replacements into a new string. RegexReplace has
// RegexCommandText build one command, hands it to the library, and falls back to the target when
// IsRegexErrorText recognises the answer as an error.
QString ReplaceText(const QString& source, const QString& find, const QString& replacement, int start,
                    int count, int compareMode) {
    const qsizetype from = start < 1 ? 0 : static_cast<qsizetype>(start) - 1;
    if (source.isEmpty() || find.isEmpty() || from >= source.size()) return source;
    const Qt::CaseSensitivity sensitivity = compareMode == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;

    QString result;
    result.reserve(source.size());
    // Starts at 0, not at from, so the text before start is kept: "abcabc" with find "b",
    // replacement "x" and start 3 gives "abcaxc".
    qsizetype copied = 0;
    qsizetype searchFrom = from;
    long long replaced = 0;
    while (count < 0 || replaced < count) {
        const qsizetype found = source.indexOf(find, searchFrom, sensitivity);
        if (found < 0) break;
        result += QStringView(source).sliced(copied, found - copied);
        result += replacement;
        // Stepping over the whole match keeps matches apart: "aaa" with "aa" replaced by "b" gives
        // "ba".
        copied = found + find.size();
        searchFrom = copied;
        ++replaced;
    }
    if (replaced == 0) return source;
    result += QStringView(source).sliced(copied);
    return result;
}

QString RegexCommandText(const QString& pattern, const QString& replacement, bool ignoreCase) {
    // Pattern "a" and replacement "b" give "s/a/b/gk", or "s/a/b/gik" when letter case is ignored.
    return QStringLiteral("s/") + pattern + QLatin1Char('/') + replacement + QLatin1Char('/') +
           (ignoreCase ? QStringLiteral("gik") : QStringLiteral("gk"));
}

bool IsRegexErrorText(const QString& result) {
    // Two errors must match as a whole, the third by its beginning only, so its ending may vary.
    return result.compare(kRegexMissingError, Qt::CaseInsensitive) == 0 ||
           result.compare(kRegexCommandError, Qt::CaseInsensitive) == 0 ||
           result.startsWith(kRegexErrorPrefix, Qt::CaseInsensitive);
}

QString RegexReplace(const RegexLibrary& library, const QString& target, const QString& pattern,
                     const QString& replacement, bool ignoreCase) {
    const QString result = library.Replace(RegexCommandText(pattern, replacement, ignoreCase), target);
    return IsRegexErrorText(result) ? target : result;
}

}  // namespace saffrel
