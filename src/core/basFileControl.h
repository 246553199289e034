// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace saffrel {

// Which characters end a folder part, and which stop the search for an extension's dot. The program
// runs with POSIX paths; the Windows set keeps the rules checkable against their Windows examples.
struct PathSeparators {
    QString folder;         // characters that separate a folder from a file name
    QString extensionStop;  // characters that stop the backward search for the extension's dot
    QChar preferred;        // the separator that AppFolder and folder texts end with

    static PathSeparators Posix() { return {QStringLiteral("/"), QStringLiteral("/"), QLatin1Char('/')}; }
    static PathSeparators Windows() {
        return {QStringLiteral("\\:"), QStringLiteral("\\/"), QLatin1Char('\\')};
    }
};

// The ten characters a rename name may not hold.
inline const QString kInvalidCharacters = QStringLiteral("\"*/:<>?\\|\r");

// The folder of the program file, ending with a separator.
QString AppFolder(const PathSeparators& seps = PathSeparators::Posix());
// AppFolder for a given folder text (a root that already ends with a separator stays as it is).
QString AppFolderOf(const QString& folder, const PathSeparators& seps = PathSeparators::Posix());

QString FileExtension(const QString& path, const PathSeparators& seps = PathSeparators::Posix());
QString BaseName(const QString& path, const PathSeparators& seps = PathSeparators::Posix());
QString FileName(const QString& path, const PathSeparators& seps = PathSeparators::Posix());
QString FolderPart(const QString& path, const PathSeparators& seps = PathSeparators::Posix());
// Two spellings of one name in one folder that differ only in letter case: on a file system that
// ignores case they name the same file.
bool AreCaseVariants(const QString& a, const QString& b);

// The folder the program runs in, or nothing when its name does not come back as the same bytes
// from text (a name that is no UTF-8 would be decoded into another folder's, "x\xFF" into the
// U+FFFD of "x\xEF\xBF\xBD") or when it cannot be told.
std::optional<QString> WorkingFolder();

// The list holds full paths: a relative one is taken from the working folder; nothing when that
// has no name to take it from (see WorkingFolder), so that it is never taken from another folder.
std::optional<QString> AbsolutePath(const QString& path, const std::optional<QString>& workingFolder);
// The same from the program's working folder, which is asked only for a relative path.
std::optional<QString> AbsolutePath(const QString& path);

// A regular file is at the path (links followed); a folder, FIFO, socket, device or dangling link
// counts as none and is never opened (a FIFO would block the read).
bool IsRegularFile(const QString& path);

// A regular file whose name does not start with "." (hidden files count as none where the program
// looks for files of its own accord).
bool IsVisibleRegularFile(const QString& path);

// 1-based position of the first invalid character, 0 when there is none.
int FirstInvalidChar(const QString& text);

QString ShortenPath(const QString& path, int maxLength, const PathSeparators& seps = PathSeparators::Posix());

// An item has no title when its title, trimmed of spaces, is empty or "---".
bool NoTitle(const QString& title);

}  // namespace saffrel
