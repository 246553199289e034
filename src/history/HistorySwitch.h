// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "core/ChangeJournal.h"
#include "core/Outcome.h"
#include "core/Session.h"
#include "history/SqliteChangeJournal.h"
#include "settings/basINIControl.h"

namespace saffrel {

// The journal of a run: the history file when the history is switched on, and otherwise the null
// journal, so that nothing of it exists: no file, no start-up work.
std::unique_ptr<ChangeJournal> OpenChangeJournal(bool historyEnabled, FileSystemOps& fs,
                                                 const JournalOptions& options = {});

// The history file for reading and undoing only: nothing when there is none, so that looking at
// the history never makes one.
std::unique_ptr<SqliteChangeJournal> OpenExistingChangeJournal(FileSystemOps& fs,
                                                               const JournalOptions& options = {});

// Gives the session the journal the switch asks for, at start-up and after the options changed:
// opened when it is switched on and the session has none, dropped when it is switched off. A
// journal that cannot be opened is told through the reporter, once per run.
void BindChangeJournal(Session& session, bool historyEnabled, Reporter& reporter,
                       const JournalOptions& options = {});

// The switch as the settings file holds it: [Extension] History, on when 1.
bool HistorySwitchInFile(const IniDocument& ini);

}  // namespace saffrel
