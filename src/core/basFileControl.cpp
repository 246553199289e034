// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/basFileControl.h"

#include "platform/SimpleCase.h"
#include "platform/SpaceTrim.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace saffrel {
namespace {

// Index of the last character of text that is one of chars, or -1.
qsizetype LastOf(const QString& text, const QString& chars) {
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (chars.contains(text.at(i))) return i;
    }
    return -1;
}

// The folder of the running executable without a trailing separator, or empty when unknown.
QString ExecutableFolder() {
    if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
    // Before (or without) an application object, the kernel still knows where we were started from.
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < buffer.size()) {
            const QString exe = QString::fromLocal8Bit(buffer.data(), static_cast<qsizetype>(n));
            return QFileInfo(exe).absolutePath();
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

QString AppFolderOf(const QString& folder, const PathSeparators& seps) {
    if (folder.endsWith(seps.preferred)) return folder;
    return folder + seps.preferred;
}

QString AppFolder(const PathSeparators& seps) { return AppFolderOf(ExecutableFolder(), seps); }

QString FileExtension(const QString& path, const PathSeparators& seps) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('.')) return SimpleUpper(path.mid(i + 1));
        if (seps.extensionStop.contains(c)) return {};
    }
    return {};
}

QString BaseName(const QString& path, const PathSeparators& seps) {
    const qsizetype sep = LastOf(path, seps.folder);
    // A text with no folder at all is not taken for a file name.
    if (sep < 0) return {};
    const QString name = path.mid(sep + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Without a dot the whole name is the base name, so files without an extension stay renamable.
    if (dot < 0) return name;
    return name.left(dot);
}

QString FileName(const QString& path, const PathSeparators& seps) {
    const qsizetype sep = LastOf(path, seps.folder);
    if (sep < 0) return {};
    return path.mid(sep + 1);
}

QString FolderPart(const QString& path, const PathSeparators& seps) {
    const qsizetype sep = LastOf(path, seps.folder);
    if (sep < 0) return path;
    return path.left(sep + 1);
}

bool AreCaseVariants(const QString& a, const QString& b) {
    return a != b && !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0 && FolderPart(a) == FolderPart(b);
}

int FirstInvalidChar(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (kInvalidCharacters.contains(text.at(i))) return static_cast<int>(i + 1);
    }
    return 0;
}

QString ShortenPath(const QString& path, int maxLength, const PathSeparators& seps) {
    if (path.size() <= maxLength) return path;
    const QChar sep = seps.preferred;
    const qsizetype first = path.indexOf(sep);
    const QString head = first < 0 ? QString() : path.left(first + 1);

    // A separator in the very first place is the head itself, never the start of a tail.
    qsizetype chosen = -1;
    for (qsizetype i = path.indexOf(sep, 1); i >= 0; i = path.indexOf(sep, i + 1)) {
        chosen = i;
        if (path.size() - i <= static_cast<qsizetype>(maxLength) - 3) break;
    }
    const QString tail = chosen < 0 ? path : path.mid(chosen);
    return head + QStringLiteral("...") + tail;
}

bool NoTitle(const QString& title) {
    const QStringView trimmed = TrimSpaces(title);
    return trimmed.isEmpty() || trimmed == QLatin1String("---");
}

std::optional<QString> WorkingFolder() {
    char* raw = ::getcwd(nullptr, 0);
    if (!raw) return std::nullopt;
    const QByteArray bytes(raw);
    std::free(raw);
    QString folder = QFile::decodeName(bytes);
    if (QFile::encodeName(folder) != bytes) return std::nullopt;
    return folder;
}

std::optional<QString> AbsolutePath(const QString& path, const std::optional<QString>& workingFolder) {
    if (path.startsWith(QLatin1Char('/'))) return path;
    if (!workingFolder) return std::nullopt;
    // The root folder already ends with its separator.
    if (workingFolder->endsWith(QLatin1Char('/'))) return *workingFolder + path;
    return *workingFolder + QLatin1Char('/') + path;
}

std::optional<QString> AbsolutePath(const QString& path) {
    if (path.startsWith(QLatin1Char('/'))) return path;
    return AbsolutePath(path, WorkingFolder());
}

bool IsRegularFile(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsVisibleRegularFile(const QString& path) {
    return !FileName(path).startsWith(QLatin1Char('.')) && IsRegularFile(path);
}

}  // namespace saffrel
