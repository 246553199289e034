// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace saffrel::test {

// A file below dir holding its own name, so that each file of a window test has a size and content
// of its own.
inline QString WriteNamedFile(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(name.toUtf8());
    return path;
}

}  // namespace saffrel::test
