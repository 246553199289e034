// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SimpleCase.h"

#include <unicode/uchar.h>
#include <QChar>

namespace saffrel {

namespace {

template <typename Map>
QString MapEachCharacter(const QString& text, Map map) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t mapped = map(QChar::surrogateToUcs4(c, text.at(i + 1)));
            // Simple mappings stay in their plane, so a pair maps to a pair.
            out.append(QChar::highSurrogate(mapped));
            out.append(QChar::lowSurrogate(mapped));
            ++i;
        } else {
            out.append(QChar(static_cast<char16_t>(map(c.unicode()))));
        }
    }
    return out;
}

}  // namespace

// ICU's mappings are the one-character ones of the character database; Qt leaves a character
// whose full mapping is longer (U+0130 lowers to "i" plus a combining dot) as it is.
QString SimpleUpper(const QString& text) {
    return MapEachCharacter(
        text, [](char32_t u) { return static_cast<char32_t>(u_toupper(static_cast<UChar32>(u))); });
}

QString SimpleLower(const QString& text) {
    return MapEachCharacter(
        text, [](char32_t u) { return static_cast<char32_t>(u_tolower(static_cast<UChar32>(u))); });
}

}  // namespace saffrel
