// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/JsonString.h"

#include <QChar>

namespace saffrel {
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

void AppendJsonString(std::string& out, QStringView text) {
    const char16_t* units = text.utf16();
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
        } else if (QChar::isSurrogate(c) || c == 0x2028 || c == 0x2029) {
            // A lone surrogate has no UTF-8 form. U+2028 and U+2029 are valid in JSON, yet a line
            // end to JavaScript and to readers that split lines the Unicode way: raw, they would
            // break a JSON-lines record in two.
            AppendEscape(out, c);
        } else {
            AppendUtf8(out, c);
        }
        ++i;
    }
    out += '"';
}

}  // namespace saffrel
