// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saffrel {

// Letter case by the one-to-one mapping of each character. Full case mapping would turn "ß" into
// "SS" and "İ" into two characters; an extension must keep its characters, so an unchanged one comes
// back unchanged.
QString SimpleUpper(const QString& text);
QString SimpleLower(const QString& text);

}  // namespace saffrel
