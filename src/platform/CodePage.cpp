// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions go through glibc iconv. Opening a converter costs far more than converting one short
// title, and the loaders convert tens of thousands of them, so each thread keeps its converters open.

#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace saffrel {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';
// QString holds UTF-16 in the machine's byte order. Naming that order outright lets the output be
// used as it stands; plain "UTF-16" would make glibc put a byte order mark in front.
const char* const kNativeUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// iconv_open's documented failure value.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

// Owns one iconv descriptor. It can be moved but not copied, so each descriptor is closed once. An
// empty or moved-from object holds the same value that a failed iconv_open returns, so IsValid
// covers all these cases.
class Converter {
  public:
    Converter() = default;
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (IsValid()) iconv_close(cd_);
    }
    Converter(Converter&& other) noexcept : cd_(std::exchange(other.cd_, kNoConverter)) {}
    Converter& operator=(Converter&& other) noexcept {
        // The swap hands the old descriptor to other, whose destructor closes it; moving an object
        // onto itself does no harm.
        std::swap(cd_, other.cd_);
        return *this;
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsValid() const { return cd_ != kNoConverter; }
    iconv_t Handle() const { return cd_; }

  private:
    iconv_t cd_ = kNoConverter;
};

// Converts bytes into native UTF-16 units. Bytes the source encoding does not define give one
// U+FFFD each (so a broken lead byte costs one character, and the byte after it is tried afresh);
// input that ends inside a sequence gives one U+FFFD for the rest.
QString ToUtf16(iconv_t cd, std::span<const std::byte> bytes) {
    // The converters are reused, so the shift state left by the last text must be cleared.
    // Otherwise an ISO-2022-JP text that broke off in its two-byte mode would garble the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // One unit per byte plus a few spare is only a first guess; the E2BIG branch grows the buffer
    // when it is too small.
    std::vector<char16_t> out(bytes.size() + 8);
    std::size_t used = 0;
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    std::size_t inLeft = bytes.size();

    auto ensure = [&](std::size_t units) {
        if (out.size() - used < units) out.resize(std::max(out.size() * 2, used + units));
    };
    auto convert = [&](char** src, std::size_t* srcLeft) {
        // Worked out afresh from used on each call, because growing the vector may move its
        // storage.
        char* dst = reinterpret_cast<char*>(out.data() + used);
        std::size_t dstLeft = (out.size() - used) * sizeof(char16_t);
        const std::size_t result = iconv(cd, src, srcLeft, &dst, &dstLeft);
        const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
        // dstLeft counts bytes, not units: with 20 units of room and 24 bytes left, used becomes
        // 20 - 12 = 8.
        used = out.size() - dstLeft / sizeof(char16_t);
        return error;
    };

    while (inLeft > 0) {
        // iconv moves in and inLeft past what it has converted even when it fails, so the next
        // round goes on at the place that stopped it and nothing is converted twice.
        const int error = convert(&in, &inLeft);
        if (error == 0) break;
        if (error == E2BIG) {
            out.resize(out.size() * 2 + inLeft);
            continue;
        }
        ensure(1);
        out[used++] = kReplacement;
        // Only one byte is skipped. In CP932 the bytes 81 20 are no valid pair, so they give
        // U+FFFD and then the space, which would be lost if both were skipped.
        if (error == EILSEQ) {
            ++in;
            --inLeft;
            continue;
        }
        inLeft = 0;  // EINVAL: the input stops inside a sequence
    }
    // Stateful encodings (ISO-2022-JP) may still owe output for their shift state.
    for (int attempt = 0; attempt < 4; ++attempt) {
        ensure(8);
        if (convert(nullptr, nullptr) != E2BIG) break;
        ensure(out.size());
    }
    return QString(reinterpret_cast<const QChar*>(out.data()), static_cast<qsizetype>(used));
}

bool IsAscii(std::span<const std::byte> bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](std::byte b) { return std::to_integer<unsigned>(b) < 0x80; });
}

// A descriptor carries conversion state and must not be used by two threads at once, hence one per
// thread. The thread's converter keeps ownership, so callers must not close the handle.
iconv_t Cp932Decoder() {
    thread_local Converter converter(kNativeUtf16, "CP932");
    return converter.Handle();
}

iconv_t Cp932Encoder() {
    thread_local Converter converter("CP932", kNativeUtf16);
    return converter.Handle();
}

// Charset names come from the pages being read; only plain names reach iconv, so a page cannot
// switch on its "//TRANSLIT" or "//IGNORE" modes or hand over a long string.
bool IsPlainCharsetName(const QByteArray& name) {
    if (name.isEmpty() || name.size() > 40) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.' || c == ':' || c == '+' || c == '(' || c == ')';
    });
}

// The converters of the last few charsets asked for, failures included, so that a folder of pages
// in one encoding opens it once.
struct CachedConverter {
    QByteArray name;
    Converter converter;
};

// The cache is ordered by last use, newest first. Names are upper-cased for the lookup, so "utf-8"
// and "UTF-8" share one entry.
iconv_t CharsetDecoder(const QByteArray& name) {
    thread_local std::vector<CachedConverter> cache;
    const QByteArray key = name.toUpper();
    for (std::size_t i = 0; i < cache.size(); ++i) {
        if (cache[i].name == key) {
            // Moves the hit to the front and keeps the order of the rest: with A B C D, asking for
            // C gives C A B D.
            if (i != 0)
                std::rotate(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(i),
                            cache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return cache.front().converter.Handle();
        }
    }
    constexpr std::size_t kCacheSize = 8;
    // The last entry is the one unused for longest, and dropping it closes its converter. A
    // returned handle is therefore for use at once, not for keeping across calls with other names.
    if (cache.size() == kCacheSize) cache.pop_back();
    cache.insert(cache.begin(), CachedConverter{key, Converter(kNativeUtf16, key.constData())});
    return cache.front().converter.Handle();
}

iconv_t EucJpDecoder() {
    thread_local Converter converter(kNativeUtf16, "EUC-JP");
    return converter.Handle();
}

iconv_t Cp1252Decoder() {
    thread_local Converter converter(kNativeUtf16, "CP1252");
    return converter.Handle();
}

QString DecodeWith(iconv_t cd, std::span<const std::byte> bytes) {
    // ASCII bytes need no converter, so such texts come out right even when iconv could not open
    // one. This holds for the encodings passed here, but not for those that build other characters
    // from bytes below 0x80. Empty input takes this way too.
    if (IsAscii(bytes))
        return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size()));
    // With no converter each byte becomes one U+FFFD, so the text is visibly unreadable and not
    // silently empty.
    if (cd == kNoConverter) return QString(static_cast<qsizetype>(bytes.size()), QChar(kReplacement));
    return ToUtf16(cd, bytes);
}

}  // namespace

QString DecodeCp932(std::span<const std::byte> bytes) { return DecodeWith(Cp932Decoder(), bytes); }

// TextEncodingFromName compares with these texts, so changing one changes the name accepted there.
QString TextEncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Cp932:
            return QStringLiteral("cp932");
        case TextEncoding::Auto:
            return QStringLiteral("auto");
        case TextEncoding::Cp1252:
            return QStringLiteral("cp1252");
        case TextEncoding::Utf8:
            return QStringLiteral("utf-8");
        case TextEncoding::EucJp:
            return QStringLiteral("euc-jp");
    }
    return QStringLiteral("cp932");
}

std::optional<TextEncoding> TextEncodingFromName(const QString& name) {
    // A new encoding must be added to this list as well, or its name is not found. The comparison
    // is exact: "UTF-8" gives nothing, "utf-8" is found.
    for (TextEncoding encoding : {TextEncoding::Cp932, TextEncoding::Auto, TextEncoding::Cp1252,
                                  TextEncoding::Utf8, TextEncoding::EucJp})
        if (name == TextEncodingName(encoding)) return encoding;
    return std::nullopt;
}

QString DecodeText(std::span<const std::byte> bytes, TextEncoding encoding) {
    // Detection looks at these bytes alone, so two texts of one file may be read in different
    // encodings.
    if (encoding == TextEncoding::Auto) encoding = DetectTextEncoding(bytes);
    switch (encoding) {
        case TextEncoding::Cp1252:
            return DecodeWith(Cp1252Decoder(), bytes);
        case TextEncoding::Utf8:
            return DecodeUtf8(bytes);
        case TextEncoding::EucJp:
            return DecodeWith(EucJpDecoder(), bytes);
        case TextEncoding::Cp932:
        case TextEncoding::Auto:
            break;
    }
    return DecodeCp932(bytes);
}

// Strict where EncodeCp932 is lenient: in the iconv encodings one character that cannot be
// expressed makes the whole result empty, with no "?" put in its place. Auto names no encoding to
// write in, so it gives nothing either.
std::optional<QByteArray> EncodeText(const QString& text, TextEncoding encoding) {
    const char* name = nullptr;
    switch (encoding) {
        case TextEncoding::Cp932:
            name = "CP932";
            break;
        case TextEncoding::Cp1252:
            name = "CP1252";
            break;
        case TextEncoding::EucJp:
            name = "EUC-JP";
            break;
        case TextEncoding::Utf8:
            return text.toUtf8();
        case TextEncoding::Auto:
            return std::nullopt;
    }
    Converter converter(name, kNativeUtf16);
    if (!converter.IsValid()) return std::nullopt;
    // Four bytes per UTF-16 unit is more than these encodings need, as EUC-JP takes at most three,
    // so one call is enough and there is no loop to grow the buffer.
    QByteArray out(text.size() * 4 + 8, Qt::Uninitialized);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text.constData()));
    std::size_t inLeft = static_cast<std::size_t>(text.size()) * sizeof(char16_t);
    char* dst = out.data();
    std::size_t dstLeft = static_cast<std::size_t>(out.size());
    if (iconv(converter.Handle(), &in, &inLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.truncate(out.size() - static_cast<qsizetype>(dstLeft));
    return out;
}

// Always gives a result: what CP932 cannot express becomes "?". Without a converter every UTF-16
// unit does, ASCII included.
QByteArray EncodeCp932(const QString& text) {
    const iconv_t cd = Cp932Encoder();
    QByteArray out;
    if (cd == kNoConverter) return QByteArray(text.size(), '?');
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // CP932 needs at most two bytes per UTF-16 unit. The extra 8 also keep the size above zero, so
    // the doublings below do make room.
    out.resize(text.size() * 2 + 8);
    qsizetype used = 0;
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text.constData()));
    std::size_t inLeft = static_cast<std::size_t>(text.size()) * sizeof(char16_t);
    while (inLeft > 0) {
        char* dst = out.data() + used;
        std::size_t dstLeft = static_cast<std::size_t>(out.size() - used);
        const std::size_t result = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
        used = out.size() - static_cast<qsizetype>(dstLeft);
        if (error == 0) break;
        if (error == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        if (out.size() == used) out.resize(out.size() * 2);
        // One "?" stands for one character: a letter, an emoji and a letter come out as three
        // bytes, although the emoji takes two UTF-16 units. Stepping over only half of the pair
        // would leave a lone surrogate and add a second "?".
        out[used++] = '?';
        // Step over one character: both halves of a surrogate pair, else one unit.
        std::size_t step = sizeof(char16_t);
        const auto* unit = reinterpret_cast<const char16_t*>(in);
        if (inLeft >= 2 * sizeof(char16_t) && QChar::isHighSurrogate(unit[0]) &&
            QChar::isLowSurrogate(unit[1]))
            step = 2 * sizeof(char16_t);
        step = std::min(step, inLeft);
        in += step;
        inLeft -= step;
    }
    out.truncate(used);
    return out;
}

// A byte order mark overrides the order the caller gives and is left out of the text: FF FE 41 00
// reads as "A" even with bigEndian set.
QString DecodeUtf16(std::span<const std::byte> bytes, bool bigEndian) {
    if (bytes.size() >= 2) {
        const auto first = std::to_integer<unsigned>(bytes[0]);
        const auto second = std::to_integer<unsigned>(bytes[1]);
        if (first == 0xFE && second == 0xFF) {
            bigEndian = true;
            bytes = bytes.subspan(2);
        } else if (first == 0xFF && second == 0xFE) {
            bigEndian = false;
            bytes = bytes.subspan(2);
        }
    }
    const std::size_t units = bytes.size() / 2;
    // An odd last byte gets a place of its own: 5 bytes make 2 units and one U+FFFD, 3 in all. The
    // storage starts uninitialized, so the loop and the line after it must between them fill every
    // place.
    QString text(static_cast<qsizetype>(units + bytes.size() % 2), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i < units; ++i) {
        // In big-endian order the high byte comes first: 30 42 gives U+3042. Surrogates are copied
        // as they are, without a check that they form pairs.
        const auto high = std::to_integer<char16_t>(bytes[2 * i + (bigEndian ? 0 : 1)]);
        const auto low = std::to_integer<char16_t>(bytes[2 * i + (bigEndian ? 1 : 0)]);
        out[i] = QChar(static_cast<char16_t>(high << 8 | low));
    }
    if (bytes.size() % 2 != 0) out[units] = QChar(kReplacement);
    return text;
}

// Qt does this conversion without iconv and puts replacement characters where the bytes are
// malformed.
QString DecodeUtf8(std::span<const std::byte> bytes) {
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()));
}

std::optional<QString> DecodeWithCharset(std::span<const std::byte> bytes, const QByteArray& ianaName) {
    // An empty optional means that the name was refused or iconv does not know it, which callers
    // can tell from a page text that is merely empty.
    if (!IsPlainCharsetName(ianaName)) return std::nullopt;
    const iconv_t cd = CharsetDecoder(ianaName);
    if (cd == kNoConverter) return std::nullopt;
    // Goes straight to ToUtf16, past the ASCII shortcut of DecodeWith: ISO-2022-JP writes Japanese
    // in bytes below 0x80, and the shortcut would show its escape sequences as text.
    return ToUtf16(cd, bytes);
}

}  // namespace saffrel
