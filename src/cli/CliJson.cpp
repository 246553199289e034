// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliJson.h"

#include <charconv>
#include <type_traits>

namespace saffrel::cli {
namespace {

void AppendEscape(std::string& out, char16_t unit) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

void AppendJsonString(std::string& out, const QString& text) {
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    out.reserve(out.size() + static_cast<std::size_t>(n) + 2);
    out += '"';
    qsizetype i = 0;
    while (i < n) {
        // Runs of characters that stand as they are are copied in one step.
        qsizetype end = i;
        while (end < n && units[end] >= 0x20 && units[end] < 0x80 && units[end] != u'"' &&
               units[end] != u'\\')
            ++end;
        if (end > i) {
            const std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(end - i));
            char* to = out.data() + at;
            for (qsizetype k = i; k < end; ++k) *to++ = static_cast<char>(units[k]);
            i = end;
            if (i == n) break;
        }
        const char16_t c = units[i];
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            switch (c) {
                case u'\n':
                    out += "\\n";
                    break;
                case u'\r':
                    out += "\\r";
                    break;
                case u'\t':
                    out += "\\t";
                    break;
                case u'\b':
                    out += "\\b";
                    break;
                case u'\f':
                    out += "\\f";
                    break;
                default:
                    AppendEscape(out, c);
                    break;
            }
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
            AppendUtf8(out, QChar::surrogateToUcs4(c, units[i + 1]));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            AppendEscape(out, c);
        } else {
            AppendUtf8(out, c);
        }
        ++i;
    }
    out += '"';
}

void JsonWriter::Separate() {
    if (needComma_) out_ += ',';
    needComma_ = true;
}

void JsonWriter::BeginObject() {
    Separate();
    out_ += '{';
    needComma_ = false;
}

void JsonWriter::EndObject() {
    out_ += '}';
    needComma_ = true;
}

void JsonWriter::Key(const char* latin1Key) {
    if (needComma_) out_ += ',';
    out_ += '"';
    out_ += latin1Key;
    out_ += "\":";
    needComma_ = false;
}

void JsonWriter::Key(const QString& key) {
    Separate();
    AppendJsonString(out_, key);
    out_ += ':';
    needComma_ = false;
}

void JsonWriter::String(const QString& text) {
    Separate();
    AppendJsonString(out_, text);
}

void JsonWriter::Number(std::int64_t value) {
    Separate();
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, result.ptr);
}

void JsonWriter::Bool(bool value) {
    Separate();
    out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    Separate();
    out_ += "null";
}

namespace {

void Write(JsonWriter& json, const JsonValue& value) {
    std::visit(
        [&json](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, JsonNull>) {
                json.Null();
            } else if constexpr (std::is_same_v<T, bool>) {
                json.Bool(v);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                json.Number(v);
            } else if constexpr (std::is_same_v<T, QString>) {
                json.String(v);
            } else {
                json.BeginObject();
                for (const auto& [key, member] : v) {
                    json.Key(key);
                    Write(json, member);
                }
                json.EndObject();
            }
        },
        value.value);
}

}  // namespace

QByteArray ToJson(const JsonValue& value) {
    std::string out;
    JsonWriter json(out);
    Write(json, value);
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

}  // namespace saffrel::cli
