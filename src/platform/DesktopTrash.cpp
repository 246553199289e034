// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopTrash.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/PrivateFolders.h"

namespace saffrel {

namespace {

// Gives "" both for a bare name and for an entry directly under the root, so "/files" counts as
// having no parent.
QString ParentOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QString() : path.left(slash);
}

QString NameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace

QString HomeTrashFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Cleaned because IsInTrashFolder compares this result as plain text with a cleaned path.
    return data.isEmpty() ? QString() : QDir::cleanPath(data) + QStringLiteral("/Trash");
}

int MakeHomeTrash() {
    const QString trash = HomeTrashFolder();
    if (trash.isEmpty()) return ENOENT;
    for (const char* part : {"/files", "/info"})
        if (const int error = MakePrivateFolders(QFile::encodeName(trash + QLatin1String(part))); error != 0)
            return error;
    return 0;
}

bool IsInTrashFolder(const QString& path) {
    // Works on the text alone: the entry need not exist, and symbolic links are not resolved.
    const QString clean = QDir::cleanPath(path);
    const QString files = ParentOf(clean);
    // Only direct children of "files" pass: for "Trash/files/a/b" the parent's name is "a", so the
    // answer is false.
    if (NameOf(clean).isEmpty() || NameOf(files) != QStringLiteral("files")) return false;
    const QString trash = ParentOf(files);
    if (trash.isEmpty()) return false;
    const QString uid = QString::number(::getuid());
    const QString home = HomeTrashFolder();
    if (!home.isEmpty() && trash == home) return true;
    if (NameOf(trash) == QStringLiteral(".Trash-") + uid) return true;
    // For user 1000, "/mnt/.Trash/1000/files/a" matches here and "/mnt/.Trash-1000/files/a" one
    // line earlier.
    return NameOf(trash) == uid && NameOf(ParentOf(trash)) == QStringLiteral(".Trash");
}

}  // namespace saffrel
