// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <optional>

#include "core/ChangeJournal.h"
#include "platform/FileSystemOps.h"

namespace saffrel {

// The state that a change left Intended or Undoing by a run that ended without marking it gets,
// from which of its two names the disk holds. For a trash move or a deletion the second name is the
// trash path (unknown while intended). A change in any other state keeps it.
ChangeState SettledState(ChangeKind kind, ChangeState state, bool oldPresent, bool newPresent);

// The same after looking at the disk. Names that differ only in letter case are looked up by their
// exact spelling in the folder, since a case-insensitive file system answers for both; each folder
// is read once for all the changes settled together.
class ChangeSettler {
  public:
    explicit ChangeSettler(FileSystemOps& fs) : fs_(fs) {}
    ChangeState Settle(const ChangeRecord& change);

  private:
    bool Present(const QString& path);
    bool SpelledInFolder(const QString& path);

    FileSystemOps& fs_;
    QHash<QString, std::optional<QSet<QByteArray>>> folders_;
};

}  // namespace saffrel
