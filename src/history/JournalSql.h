// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

namespace saffrel::journal_sql {

// The statements are ASCII.
inline QString Sql(const char* text) { return QString::fromLatin1(text); }

// Qt binds a null text as NULL; the columns hold empty texts instead.
inline QVariant Text(const QString& text) {
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

}  // namespace saffrel::journal_sql
