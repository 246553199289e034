// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "core/ChangeJournal.h"
#include "core/Outcome.h"
#include "core/Session.h"

namespace saffrel {

// The batch of one command in the change history, for the length of the command. With the history
// switched off it does nothing. When the journal fails on the way, the user is told once per run,
// after the intents were written and again at the end, and the command goes on without history.
class JournalBatch {
  public:
    JournalBatch(Session& session, Reporter& reporter, HistoryCommand command);
    // The rename of one item. In automatic apply mode, while the detail area shows that item, its
    // renames join one batch; otherwise the command forms its own.
    JournalBatch(Session& session, Reporter& reporter, HistoryCommand command, ItemIndex item);
    ~JournalBatch();
    JournalBatch(const JournalBatch&) = delete;
    JournalBatch& operator=(const JournalBatch&) = delete;

    bool Recording() const { return session_.Journal().Recording(); }
    // The intents of the changes the command is about to make, in one transaction.
    void Plan(const std::vector<PlannedChange>& changes);

  private:
    Session& session_;
    Reporter& reporter_;
};

// Tells the user why the history stopped, when it did and nobody was told yet.
void TellJournalFailure(Session& session, Reporter& reporter);

}  // namespace saffrel
