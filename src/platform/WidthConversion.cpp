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
    icu::UnicodeString buffer(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    transliterator->transliterate(buffer);
    return QString(reinterpret_cast<const QChar*>(buffer.getBuffer()), buffer.length());
}

}  // namespace

QString ToNarrow(const QString& text) {
    // Nothing below the Hangul jamo block has a half-width form, so most Latin names skip ICU.
    const bool anyWide = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x1100; });
    return anyWide ? Run(Narrower(), text) : text;
}

QString ToWide(const QString& text) { return Run(Widener(), text); }

}  // namespace saffrel
