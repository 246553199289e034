// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistorySwitch.h"

#include <QFileInfo>

#include "history/JournalBatch.h"
#include "history/JournalFile.h"

namespace saffrel {

// Chooses and opens the journal for a run according to the history switch. BindChangeJournal keeps
// the session in step with that switch and opens through OpenChangeJournal, while
// OpenExistingChangeJournal ignores the switch and asks only whether the file is there.
std::unique_ptr<ChangeJournal> OpenChangeJournal(bool historyEnabled, FileSystemOps& fs,
                                                 const JournalOptions& options) {
    if (!historyEnabled) return std::make_unique<NullChangeJournal>();
    return SqliteChangeJournal::Open(HistoryFilePath(), fs, options);
}

std::unique_ptr<SqliteChangeJournal> OpenExistingChangeJournal(FileSystemOps& fs,
                                                               const JournalOptions& options) {
    const QString path = HistoryFilePath();
    // Has to come before Open; a folder under that name also gives null.
    if (!QFileInfo(path).isFile()) return nullptr;
    return SqliteChangeJournal::Open(path, fs, options);
}

void BindChangeJournal(Session& session, bool historyEnabled, Reporter& reporter,
                       const JournalOptions& options) {
    if (!historyEnabled) {
        session.journal.reset();
        return;
    }
    // An open journal stays as it is, so new options do not reach it while the history remains
    // switched on.
    if (session.journal) return;
    session.journal = OpenChangeJournal(true, session.fs, options);
    TellJournalFailure(session, reporter);
}

bool HistorySwitchInFile(const IniDocument& ini) {
    // Any number but 1 counts as off, 2 included.
    return ini.ReadInt(QStringLiteral("Extension"), QStringLiteral("History"), 0) == 1;
}

}  // namespace saffrel
