// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/JournalFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "core/basFileControl.h"
#include "platform/PrivateFolders.h"
#include "platform/SafeRename.h"
#include "platform/SystemError.h"

namespace saffrel {

// Settles where the history database lives, readies its folder, and handles the files that sit
// beside it. Those neighbours are named by adding to the database's full path, so they stay in its
// folder, and the writer and reader of the unrecorded marks must agree on one name pattern.
// Failures come back as return values, through an error text, an empty path or false, and the
// caller decides what follows. The last function sorts SQLite's result codes into the kinds of
// failure the journal acts on.
QString HistoryFilePath(const QProcessEnvironment& env) {
    const QString named = env.value(QStringLiteral("SAFFREL_HISTORY"));
    if (!named.isEmpty()) return named;
    QString state = env.value(QStringLiteral("XDG_STATE_HOME"));
    // The base directory specification has relative paths ignored.
    if (!state.startsWith(QLatin1Char('/'))) state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/saffrel/history.sqlite");
}

QString MakeHistoryFolder(const QString& filePath) {
    const QString folder = FolderPart(filePath);
    // A bare file name has no folder to make, and an existing folder keeps the permissions it has.
    if (folder.isEmpty() || QFileInfo(folder).isDir()) return {};
    // Every folder made here is private: the base folders (~/.local, ~/.local/state) as the
    // desktop's specification asks, and our own, which holds the names of the user's files.
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    if (const int error = MakePrivateFolders(QFile::encodeName(absolute)); error != 0)
        return SystemErrorText(error);
    // Looks again, because success must mean a usable folder.
    if (!QFileInfo(folder).isDir()) return SystemErrorText(ENOTDIR);
    return {};
}

QString PutJournalAside(const QString& filePath, FileSystemOps& fs) {
    const QString stem = filePath + QStringLiteral(".broken-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Tries the stem, then stem-1 up to stem-99, for journals put aside within the same second.
    // Only a taken name leads to another try; any other error ends it.
    for (int n = 0; n < 100; ++n) {
        const QString aside = n == 0 ? stem : stem + QLatin1Char('-') + QString::number(n);
        const RenameResult moved = SafeRename(QFile::encodeName(filePath), QFile::encodeName(aside), fs);
        if (moved.error == EEXIST) continue;
        if (moved.error != 0) return {};
        // SQLite finds these files by the database's name plus the suffix, so the suffix goes
        // after the complete new name, number included.
        for (const char* suffix : {"-wal", "-shm"}) {
            const QString companion = filePath + QLatin1String(suffix);
            if (QFile::exists(companion))
                SafeRename(QFile::encodeName(companion), QFile::encodeName(aside + QLatin1String(suffix)),
                           fs);
        }
        return aside;
    }
    return {};
}

namespace {

// "history.sqlite.unrecorded-TIME-PID_START": the tag's colon is no friend of every file system.
const QString kMarkInfix = QStringLiteral(".unrecorded-");

}  // namespace

bool LeaveUnrecordedMark(const QString& filePath, const JournalGap& gap) {
    // Time 1700 and process 42:9 give a name ending in ".unrecorded-1700-42_9". UnrecordedMarks
    // turns every underscore back into a colon, so the tag must hold none of its own.
    QString tag = gap.process;
    tag.replace(QLatin1Char(':'), QLatin1Char('_'));
    const QString mark = filePath + kMarkInfix + QString::number(gap.timeMs) + QLatin1Char('-') + tag;
    const int fd = ::open(QFile::encodeName(mark).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // An existing mark with this name already tells the same time and process, so it counts as
    // left.
    if (fd < 0) return errno == EEXIST;
    ::close(fd);
    return true;
}

std::vector<std::pair<QString, JournalGap>> UnrecordedMarks(const QString& filePath) {
    std::vector<std::pair<QString, JournalGap>> marks;
    const QString folder = FolderPart(filePath);
    const QString prefix = FileName(filePath) + kMarkInfix;
    const QStringList names =
        QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
            .entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString rest = name.mid(prefix.size());
        const qsizetype dash = rest.indexOf(QLatin1Char('-'));
        bool ok = false;
        const qint64 time = rest.left(dash).toLongLong(&ok);
        // Without a dash, left(-1) returns the whole text, which could still parse as a number;
        // the dash test rejects such names.
        if (dash <= 0 || !ok) continue;
        marks.push_back(
            {folder + name, {time, rest.mid(dash + 1).replace(QLatin1Char('_'), QLatin1Char(':'))}});
    }
    return marks;
}

JournalFailureKind JournalFailureKindOf(int sqliteCode) {
    // Extended codes keep the primary code in their low byte: 261 & 0xFF is 5, so it counts as
    // Locked.
    switch (sqliteCode & 0xFF) {
        case 5:  // SQLITE_BUSY
        case 6:  // SQLITE_LOCKED
            return JournalFailureKind::Locked;
        case 13:  // SQLITE_FULL
            return JournalFailureKind::DiskFull;
        case 8:  // SQLITE_READONLY
            return JournalFailureKind::ReadOnly;
        case 3:   // SQLITE_PERM
        case 14:  // SQLITE_CANTOPEN
            return JournalFailureKind::CannotCreate;
        // SqliteChangeJournal::Fail puts a journal aside for this kind alone, so a code added here
        // can cause the file to be moved.
        case 11:  // SQLITE_CORRUPT
        case 26:  // SQLITE_NOTADB
            return JournalFailureKind::Corrupt;
        default:
            return JournalFailureKind::Other;
    }
}

}  // namespace saffrel
