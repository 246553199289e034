// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WidthConversion.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace saffrel {

namespace {

// Creating a transliterator parses its rules, far slower than running it, so each thread keeps
// one of each direction (the objects are not meant to be shared between threads).
const icu::Transliterator* Cached(const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> created(
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
    if (U_FAILURE(status)) created.reset();
    return created.release();
}

const icu::Transliterator* Narrower() {
    thread_local const std::unique_ptr<const icu::Transliterator> instance(Cached("Fullwidth-Halfwidth"));
    return instance.get();
}

const icu::Transliterator* Widener() {
    thread_local const std::unique_ptr<const icu::Transliterator> instance(Cached("Halfwidth-Fullwidth"));
    return instance.get();
}

QString Run(const icu::Transliterator* transliterator, const QString& text) {
    if (transliterator == nullptr || text.isEmpty()) return text;
    icu::UnicodeString buffer(reinterpret_cast<const UChar*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
    transliterator->transliterate(buffer);
    return QString(reinterpret_cast<const QChar*>(buffer.getBuffer()), buffer.length());
}

constexpr char16_t kCombiningVoiced = 0x3099;
constexpr char16_t kCombiningSemiVoiced = 0x309A;
constexpr char16_t kSpacingVoiced = 0x309B;
constexpr char16_t kSpacingSemiVoiced = 0x309C;
constexpr char16_t kHalfwidthVoiced = 0xFF9E;
constexpr char16_t kHalfwidthSemiVoiced = 0xFF9F;

bool IsHalfwidthKatakana(QChar c) { return c.unicode() >= 0xFF66 && c.unicode() <= 0xFF9D; }

}  // namespace

// ICU treats the sound marks as the combining U+3099/U+309A. A combining mark is only part of the
// letter before it: it is split off as a half-width mark only where that letter itself has a
// half-width form (so a decomposed hiragana stays hiragana), and a spacing mark narrows to the
// spacing half-width mark.
QString ToNarrow(const QString& text) {
    // Nothing below the Hangul jamo block has a half-width form, so most Latin names skip ICU.
    const bool anyWide =
        std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x1100; });
    if (!anyWide) return text;

    QString result;
    result.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        QChar kept;
        if (c == kSpacingVoiced) {
            kept = QChar(kHalfwidthVoiced);
        } else if (c == kSpacingSemiVoiced) {
            kept = QChar(kHalfwidthSemiVoiced);
        } else if (c == kCombiningVoiced || c == kCombiningSemiVoiced) {
            const QString letter = i > 0 ? QString(text[i - 1]) : QString();
            const bool afterMark = !letter.isEmpty() && (letter[0].unicode() == kCombiningVoiced ||
                                                         letter[0].unicode() == kCombiningSemiVoiced);
            if (!letter.isEmpty() && !afterMark && Run(Narrower(), letter) != letter) continue;
            kept = text[i];
        } else {
            continue;
        }
        result += Run(Narrower(), text.mid(runStart, i - runStart));
        result += kept;
        runStart = i + 1;
    }
    result += Run(Narrower(), text.mid(runStart));
    return result;
}

// A half-width sound mark that follows no half-width katakana stands alone: it widens to the
// spacing full-width mark, not to a combining one that would attach to whatever precedes it.
QString ToWide(const QString& text) {
    QString prepared = text;
    for (qsizetype i = 0; i < prepared.size(); ++i) {
        const char16_t c = prepared[i].unicode();
        if (c != kHalfwidthVoiced && c != kHalfwidthSemiVoiced) continue;
        if (i > 0 && IsHalfwidthKatakana(text[i - 1])) continue;
        prepared[i] = QChar(c == kHalfwidthVoiced ? kSpacingVoiced : kSpacingSemiVoiced);
    }
    return Run(Widener(), prepared);
}

}  // namespace saffrel
