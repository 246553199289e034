// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

namespace saffrel {

// Titles and rename names are trimmed of the space character U+0020 only: tabs and other blanks are
// part of the text.
inline QStringView TrimTrailingSpaces(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ') --end;
    return text.first(end);
}

inline QStringView TrimSpaces(QStringView text) {
    text = TrimTrailingSpaces(text);
    qsizetype begin = 0;
    while (begin < text.size() && text[begin] == u' ') ++begin;
    return text.sliced(begin);
}

}  // namespace saffrel
