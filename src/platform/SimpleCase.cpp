#include "platform/SimpleCase.h"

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

QString SimpleUpper(const QString& text) {
    return MapEachCharacter(text, [](char32_t u) { return QChar::toUpper(u); });
}

QString SimpleLower(const QString& text) {
    return MapEachCharacter(text, [](char32_t u) { return QChar::toLower(u); });
}

}  // namespace saffrel
