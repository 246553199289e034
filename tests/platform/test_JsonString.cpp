// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>
#include <algorithm>

#include "platform/JsonString.h"

namespace saffrel {
namespace {

// The leading character exposes a writer that overwrites its output. Text abc gives x"abc", and
// cutting one character leaves "abc"; had the x been lost, the cut would take the opening quote
// instead.
std::string Json(const QString& text) {
    std::string out = "x";  // appended to, never replaced
    AppendJsonString(out, text);
    out.erase(0, 1);
    return out;
}

TEST(JsonString, EscapesWhatJsonAndLineReadersNeedAndKeepsTheRestAsUtf8) {
    struct Case {
        const char* name;
        QString text;
        std::string json;
    };
    // In the raw literals a backslash is a real character of the expected JSON, while \x in the
    // ordinary literals stands for one UTF-8 byte.
    const Case cases[] = {
        {"plain", QStringLiteral("abc"), R"("abc")"},
        {"empty", QString(), R"("")"},
        {"quote and backslash", QStringLiteral("a\"b\\c"), R"("a\"b\\c")"},
        {"short escapes", QStringLiteral("\n\r\t\b\f"), R"("\n\r\t\b\f")"},
        {"other control characters", QString(QChar(0)) + QChar(0x1f), R"("\u0000\u001f")"},
        {"line and paragraph separators", QString(QChar(0x2028)) + QStringLiteral("x") + QChar(0x2029),
         R"("\u2028x\u2029")"},
        {"delete and non-ASCII stand as UTF-8", QString(QChar(0x7f)) + QStringLiteral("é曲"),
         "\"\x7f\xc3\xa9\xe6\x9b\xb2\""},
        {"a surrogate pair as one character", QString::fromUcs4(U"\U0001F3B5"), "\"\xf0\x9f\x8e\xb5\""},
        {"a lone surrogate escaped", QString(QChar(0xd800)) + QStringLiteral("a"), R"("\ud800a")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Json(c.text), c.json);
    }
}

// Whatever goes in comes back from a JSON parser, and no line end stands raw in the output.
TEST(JsonString, EveryCodeUnitRoundTripsOnOneLine) {
    QString all;
    // The counter is wider than 16 bits because a char16_t would wrap to 0 and never reach the
    // limit. Surrogates are skipped since they are not characters by themselves; U+10FFFF, added
    // below, brings in a valid pair.
    for (char32_t c = 1; c < 0x10000; ++c)
        if (!QChar::isSurrogate(c)) all += QChar(static_cast<char16_t>(c));
    all += QString::fromUcs4(U"\U0010FFFF");
    // The string goes inside an array because QJsonDocument takes an array or object at the top
    // level. If parsing fails, the chain below ends in an empty string and the comparison fails.
    std::string json = "[";
    json += Json(all);
    json += ']';
    const QString parsed =
        QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())))
            .array()
            .at(0)
            .toString();
    EXPECT_EQ(parsed, all);
    // The search runs on decoded text, where U+2028 and U+2029 are single code units instead of
    // three bytes each.
    const QString asText = QString::fromUtf8(json.data(), static_cast<qsizetype>(json.size()));
    const auto lineEnd = std::find_if(asText.cbegin(), asText.cend(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0x2028 ||
               c.unicode() == 0x2029;
    });
    EXPECT_EQ(lineEnd, asText.cend()) << "a raw line end at " << (lineEnd - asText.cbegin());
}

}  // namespace
}  // namespace saffrel
