// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "platform/RegexLibrary.h"

namespace saffrel {

// Replaces occurrences of find in source, searching from the 1-based position start, at most count
// times (a negative count: all). compareMode 0 compares code units exactly, 1 ignores letter case.
// Occurrences never overlap and replaced text is not searched again. An empty source or find, or a
// start beyond the end, gives the source back unchanged.
QString ReplaceText(const QString& source, const QString& find, const QString& replacement, int start = 1,
                    int count = -1, int compareMode = 0);

// The substitution command handed to the regular-expression library, with every match replaced and
// letter case ignored or not.
QString RegexCommandText(const QString& pattern, const QString& replacement, bool ignoreCase);

// Whether a result of the regular-expression library is one of its error texts.
bool IsRegexErrorText(const QString& result);

// Replaces every match of pattern in target through the regular-expression library. An error of the
// library (a refused pattern, the library missing) leaves the target as it is.
QString RegexReplace(const RegexLibrary& library, const QString& target, const QString& pattern,
                     const QString& replacement, bool ignoreCase);

}  // namespace saffrel
