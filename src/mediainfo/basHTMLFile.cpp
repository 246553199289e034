// SPDX-License-Identifier: GPL-3.0-or-later
// The title is found by a plain text search: no markup is parsed, no character reference resolved.
// A carriage return, alone or followed by a line feed, ends a line; a line feed alone is text. The
// lines are joined with nothing between them, so a title written over several lines becomes one run.
//
// Encoding: a byte-order mark wins; otherwise a charset named in a <meta> tag before the title (either
// charset=… or content="…; charset=…"); a page that declares nothing is CP932.

#include "mediainfo/basHTMLFile.h"

#include <QByteArray>
#include <array>
#include <cstring>
#include <string_view>

#include "mediainfo/ReaderFile.h"
#include "platform/CodePage.h"
#include "platform/SystemError.h"

namespace saffrel {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Offset of needle (lower-case ASCII) in bytes[from, to), comparing without regard to ASCII case.
// A needle that starts with '<' jumps from candidate to candidate with memchr.
std::size_t FindAsciiNoCase(std::span<const std::byte> bytes, std::size_t from, std::size_t to,
                            std::string_view needle) {
    if (to > bytes.size()) to = bytes.size();
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    std::size_t at = from;
    while (at < to && to - at >= needle.size()) {
        if (AsciiLower(text[at]) != needle[0]) {
            if (needle[0] != '<') {
                ++at;
                continue;
            }
            const void* next = std::memchr(text + at, '<', to - at);
            if (!next) break;
            at = static_cast<std::size_t>(static_cast<const char*>(next) - text);
            if (to - at < needle.size()) break;
        }
        std::size_t k = 1;
        while (k < needle.size() && AsciiLower(text[at + k]) == needle[k]) ++k;
        if (k == needle.size()) return at;
        ++at;
    }
    return std::string_view::npos;
}

bool IsCharsetNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':' || c == '+';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The charset named by the first <meta> tag before the title that names one. Each search goes on
// after the end of the tag before it, so a page of unclosed tags costs one pass, not one per tag.
QByteArray DeclaredCharset(std::span<const std::byte> bytes) {
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    std::size_t limit = FindAsciiNoCase(bytes, 0, bytes.size(), "<title>");
    if (limit == std::string_view::npos) limit = bytes.size();
    std::size_t at = 0;
    while ((at = FindAsciiNoCase(bytes, at, limit, "<meta")) != std::string_view::npos) {
        const std::size_t attributes = at + 5;
        if (attributes >= bytes.size()) break;
        if (!(IsSpace(text[attributes]) || text[attributes] == '/')) {
            at = attributes;
            continue;
        }
        const char* close =
            static_cast<const char*>(std::memchr(text + attributes, '>', bytes.size() - attributes));
        const std::size_t tagEnd = close ? static_cast<std::size_t>(close - text) : bytes.size();
        at = tagEnd;
        // "charset" may also stand inside another attribute's name or value; the first one followed
        // by "=" counts.
        for (std::size_t name = FindAsciiNoCase(bytes, attributes, tagEnd, "charset");
             name != std::string_view::npos; name = FindAsciiNoCase(bytes, name + 7, tagEnd, "charset")) {
            std::size_t p = name + 7;
            while (p < tagEnd && IsSpace(text[p])) ++p;
            if (p >= tagEnd || text[p] != '=') continue;
            ++p;
            while (p < tagEnd && IsSpace(text[p])) ++p;
            if (p < tagEnd && (text[p] == '"' || text[p] == '\'')) ++p;
            const std::size_t first = p;
            while (p < tagEnd && IsCharsetNameChar(text[p])) ++p;
            if (p > first) return QByteArray(text + first, static_cast<qsizetype>(p - first)).toLower();
        }
    }
    return {};
}

// Names that pages use for encodings that another decoder serves better: the Shift_JIS family is
// what Japanese pages mean by it (CP932), a UTF-16 name inside an ASCII-readable tag cannot be true,
// and pages labelled Latin-1 or ASCII are in practice windows-1252, as browsers read them.
QString DecodeDeclared(std::span<const std::byte> bytes, const QByteArray& charset, TextEncoding undeclared) {
    static const std::array<const char*, 9> kShiftJis{"shift_jis",   "shift-jis", "sjis",
                                                      "x-sjis",      "ms_kanji",  "csshiftjis",
                                                      "windows-31j", "cp932",     "ms932"};
    static const std::array<const char*, 3> kUtf16{"utf-16", "utf-16le", "utf-16be"};
    static const std::array<const char*, 6> kLatin1{"iso-8859-1", "iso8859-1", "latin1",
                                                    "l1",         "us-ascii",  "ascii"};
    const auto in = [&charset](const auto& names) {
        for (const char* name : names)
            if (charset == name) return true;
        return false;
    };
    if (charset.isEmpty()) return DecodeText(bytes, undeclared);
    if (in(kShiftJis)) return DecodeCp932(bytes);
    if (in(kUtf16)) return DecodeUtf8(bytes);
    if (in(kLatin1)) {
        if (auto text = DecodeWithCharset(bytes, QByteArrayLiteral("windows-1252"))) return *text;
    }
    if (auto text = DecodeWithCharset(bytes, charset)) return *text;
    return DecodeText(bytes, undeclared);
}

QString DecodePage(std::span<const std::byte> bytes, TextEncoding undeclared) {
    const auto startsWith = [&bytes](std::initializer_list<unsigned char> mark) {
        if (bytes.size() < mark.size()) return false;
        std::size_t i = 0;
        for (unsigned char b : mark)
            if (std::to_integer<unsigned char>(bytes[i++]) != b) return false;
        return true;
    };
    if (startsWith({0xEF, 0xBB, 0xBF})) return DecodeUtf8(bytes.subspan(3));
    if (startsWith({0xFF, 0xFE})) return DecodeUtf16(bytes.subspan(2), false);
    if (startsWith({0xFE, 0xFF})) return DecodeUtf16(bytes.subspan(2), true);
    return DecodeDeclared(bytes, DeclaredCharset(bytes), undeclared);
}

QString JoinLines(QString text) {
    if (!text.contains(QLatin1Char('\r'))) return text;
    QString joined;
    joined.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            if (i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
            continue;
        }
        joined.append(c);
    }
    return joined;
}

// Position of a tag (lower-case ASCII, starting with '<') in text from `from` on, letters compared
// without regard to ASCII case.
qsizetype IndexOfTag(const QString& text, QLatin1StringView tag, qsizetype from) {
    const qsizetype n = text.size();
    const qsizetype m = tag.size();
    for (qsizetype at = text.indexOf(QLatin1Char('<'), from); at >= 0 && at + m <= n;
         at = text.indexOf(QLatin1Char('<'), at + 1)) {
        qsizetype k = 1;
        while (k < m) {
            const char16_t c = text[at + k].unicode();
            const char16_t lower = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
            if (lower != static_cast<char16_t>(tag[k].unicode())) break;
            ++k;
        }
        if (k == m) return at;
    }
    return -1;
}

}  // namespace

QString ParseHTMLTitle(std::span<const std::byte> bytes, TextEncoding encoding) {
    const QString text = JoinLines(DecodePage(bytes, encoding));
    const qsizetype open = IndexOfTag(text, QLatin1StringView("<title>"), 0);
    if (open < 0) return {};
    const qsizetype close = IndexOfTag(text, QLatin1StringView("</title>"), open + 1);
    if (close < 0) return {};
    const qsizetype start = open + 7;
    return text.mid(start, close - start);
}

HTMLTitleResult ReadHTMLTitle(const QString& path, TextEncoding encoding) {
    ReaderFile file(path);
    return ReadHTMLTitle(file, encoding);
}

HTMLTitleResult ReadHTMLTitle(ReaderFile& file, TextEncoding encoding) {
    if (!file.IsOpen()) {
        const int code = file.OpenError();
        return {{}, ReadError{code, SystemErrorText(code)}};
    }
    int error = 0;
    const std::vector<std::byte> bytes = file.ReadHead(kReaderByteLimit, &error);
    if (error != 0) return {{}, ReadError{error, SystemErrorText(error)}};
    return {ParseHTMLTitle(bytes, encoding), std::nullopt};
}

}  // namespace saffrel
