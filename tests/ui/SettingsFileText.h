// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <vector>

namespace saffrel::test {

// Reads and writes settings files as bytes and looks up keys through one small parser, Entries.
// The lookups take the file's bytes, not its path, and parse them anew on each call. A file that
// cannot be opened reads as empty and so has no entries.
inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct Entry {
    QString section, key, value;
};

// The "key=value" lines of a settings file with their sections, in file order.
inline std::vector<Entry> Entries(const QByteArray& file) {
    std::vector<Entry> entries;
    QString section;
    for (const QByteArray& raw : file.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Drops both brackets: "[Main]" has 6 characters, and 4 from index 1 give "Main".
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" or without a key. Only the first "=" splits, so "a=b=c" has the
        // value "b=c".
        if (eq > 0) entries.push_back({section, line.left(eq), line.mid(eq + 1)});
    }
    return entries;
}

inline QStringList KeysOf(const QByteArray& file, const QString& section) {
    QStringList keys;
    for (const Entry& e : Entries(file))
        if (e.section == section) keys << e.key;
    return keys;
}

inline QString ValueOf(const QByteArray& file, const QString& section, const QString& key) {
    for (const Entry& e : Entries(file))
        if (e.section == section && e.key == key) return e.value;
    // Tells an absent key from one with an empty value.
    return QStringLiteral("<missing>");
}

}  // namespace saffrel::test
