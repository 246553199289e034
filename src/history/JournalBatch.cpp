// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/JournalBatch.h"

#include <exception>

namespace saffrel {

JournalBatch::JournalBatch(Session& session, Reporter& reporter, HistoryCommand command)
    : session_(session), reporter_(reporter) {
    session_.Journal().BeginBatch(command);
}

JournalBatch::JournalBatch(Session& session, Reporter& reporter, HistoryCommand command, ItemIndex item)
    : session_(session), reporter_(reporter) {
    if (session.settings.AutoUpdate == 1 && item != 0 && item == session.CurrentItem)
        session_.Journal().BeginItemBatch(command);
    else
        session_.Journal().BeginBatch(command);
}

JournalBatch::~JournalBatch() {
    session_.Journal().EndBatch();
    // A box shown while an exception unwinds the command would run the event loop in the middle of
    // it; the failure then waits for the next command.
    if (std::uncaught_exceptions() == 0) TellJournalFailure(session_, reporter_);
}

void JournalBatch::Plan(const std::vector<PlannedChange>& changes) {
    if (!Recording() || changes.empty()) return;
    session_.Journal().Plan(changes);
    TellJournalFailure(session_, reporter_);
}

void TellJournalFailure(Session& session, Reporter& reporter) {
    if (const auto failure = session.Journal().TakeFailure()) reporter.Report(HistoryUnavailable{*failure});
}

}  // namespace saffrel
