// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saffrel {

// Full-width forms that have a half-width counterpart become half-width: Latin letters, digits,
// symbols, the ideographic space and katakana (a voiced katakana splits into the half-width letter
// and its sound mark). Hiragana and kanji have no half-width form and stay.
QString ToNarrow(const QString& text);

// Half-width characters become full-width; a half-width katakana followed by a voiced or
// semi-voiced sound mark becomes the one composed full-width katakana.
QString ToWide(const QString& text);

}  // namespace saffrel
