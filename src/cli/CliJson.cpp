#include "cli/CliJson.h"

namespace saffrel::cli {
namespace {

void AppendEscape(QByteArray& out, char16_t unit) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// Characters that JSON lets stand as they are; runs of them are converted to UTF-8 in one go.
bool IsPlain(const QString& text, qsizetype i) {
    const char16_t c = text[i].unicode();
    if (c < 0x20 || c == u'"' || c == u'\\' || c == 0x7F) return false;
    if (QChar::isHighSurrogate(c)) return i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode());
    if (QChar::isLowSurrogate(c)) return i > 0 && QChar::isHighSurrogate(text[i - 1].unicode());
    return true;
}

void AppendString(QByteArray& out, const QString& text) {
    out += '"';
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype runStart = i;
        while (i < n && IsPlain(text, i)) ++i;
        if (i > runStart) out += QStringView(text).mid(runStart, i - runStart).toUtf8();
        if (i >= n) break;
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        default: AppendEscape(out, c); break;
        }
        ++i;
    }
    out += '"';
}

void Append(QByteArray& out, const JsonValue& value) {
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, JsonNull>) {
                out += "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                out += QByteArray::number(static_cast<qlonglong>(v));
            } else if constexpr (std::is_same_v<T, QString>) {
                AppendString(out, v);
            } else {
                out += '{';
                bool first = true;
                for (const auto& [key, member] : v) {
                    if (!first) out += ',';
                    first = false;
                    AppendString(out, key);
                    out += ':';
                    Append(out, member);
                }
                out += '}';
            }
        },
        value.value);
}

}  // namespace

QByteArray ToJson(const JsonValue& value) {
    QByteArray out;
    Append(out, value);
    return out;
}

}  // namespace saffrel::cli
