// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <optional>

#include "core/ChangeJournal.h"
#include "core/FileFingerprint.h"
#include "platform/FileSystemOps.h"

namespace saffrel {

// The state that a change left Intended or Undoing by a run that ended without marking it gets,
// from which of its two names the disk holds. For a trash move or a deletion the second name is the
// trash path (unknown while intended). A change in any other state keeps it.
ChangeState SettledState(ChangeKind kind, ChangeState state, bool oldPresent, bool newPresent);

struct SettledChange {
    ChangeState state = ChangeState::Unclear;
    // Where the file is when that is neither of its names: the temporary name of a rename in two
    // steps that was cut off between them. Empty otherwise.
    QString strandedAt;
};

// The same after looking at the disk. A name counts only while it holds the file the change was
// about (its recorded fingerprint), so another program's file under one of the names does not make
// a change look done; without a fingerprint (an older history) any file counts. Names that differ
// only in letter case are looked up by their exact spelling in the folder, since a case-insensitive
// file system answers for both; each folder is read once for all the changes settled together.
//
// Where the file was found, the empty file that a cut-off rename had put under the name it was
// about to take is removed, while it is still empty and newer than the batch.
class ChangeSettler {
  public:
    explicit ChangeSettler(FileSystemOps& fs) : fs_(fs) {}
    SettledChange Settle(const ChangeRecord& change, qint64 batchTimeMs = 0);

  private:
    struct Look {
        bool present = false;
        bool ours = false;
        FileFingerprint now;
    };
    Look LookAt(const QString& path, bool exact, const FileFingerprint& recorded);
    bool Present(const QString& path);
    bool SpelledInFolder(const QString& path);
    void RemovePlaceholder(const QString& path, const Look& look, const ChangeRecord& change,
                           qint64 batchTimeMs);

    FileSystemOps& fs_;
    QHash<QString, std::optional<QSet<QByteArray>>> folders_;
};

}  // namespace saffrel
