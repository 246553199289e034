// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>

#include "core/ChangeJournal.h"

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
QString PutJournalAside(const QString& filePath);

// The kind of failure that an SQLite result code stands for (a primary or extended code).
JournalFailureKind JournalFailureKindOf(int sqliteCode);

}  // namespace saffrel
