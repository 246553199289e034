// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <utility>
#include <vector>

#include "core/ChangeJournal.h"
#include "platform/FileSystemOps.h"

namespace saffrel {

// Where the history lives: the file SAFFREL_HISTORY names, or history.sqlite in the saffrel folder
// of $XDG_STATE_HOME (~/.local/state when that is unset or not an absolute path).
QString HistoryFilePath(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// Makes the folder of the file, private to the user where it is new. Empty on success, otherwise
// the system's reason.
QString MakeHistoryFolder(const QString& filePath);

// Renames a damaged journal out of the way, with the write-ahead log and shared-memory files that
// belong to it (a new journal would otherwise read them as its own), never replacing a file.
// Answers where the journal went; empty when it could not be moved.
QString PutJournalAside(const QString& filePath, FileSystemOps& fs);

// Leaves an empty file beside the journal whose name tells that the process began to make changes
// without recording them at that time: one that needs no room for content, so that a full disk still
// takes it. False when even that could not be made.
bool LeaveUnrecordedMark(const QString& filePath, const JournalGap& gap);
// The marks beside the journal: each mark's path with the gap its name tells.
std::vector<std::pair<QString, JournalGap>> UnrecordedMarks(const QString& filePath);

// The kind of failure that an SQLite result code stands for (a primary or extended code).
JournalFailureKind JournalFailureKindOf(int sqliteCode);

}  // namespace saffrel
