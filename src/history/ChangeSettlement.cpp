// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ChangeSettlement.h"

#include <QFile>

#include "core/basFileControl.h"

namespace saffrel {

ChangeState SettledState(ChangeKind kind, ChangeState state, bool oldPresent, bool newPresent) {
    if (state != ChangeState::Intended && state != ChangeState::Undoing) return state;
    if (kind == ChangeKind::Delete) {
        // A deletion is never undone, so only an intended one is left open.
        return oldPresent ? ChangeState::NotDone : ChangeState::Done;
    }
    if (kind == ChangeKind::Trash && state == ChangeState::Intended) {
        // The trash chooses the name when it takes the file, so a file gone from its place cannot be
        // found there with certainty.
        return oldPresent ? ChangeState::NotDone : ChangeState::Unclear;
    }
    const bool changed = newPresent && !oldPresent;
    const bool unchanged = oldPresent && !newPresent;
    if (state == ChangeState::Intended)
        return changed ? ChangeState::Done : unchanged ? ChangeState::NotDone : ChangeState::Unclear;
    return unchanged ? ChangeState::Undone : changed ? ChangeState::Done : ChangeState::Unclear;
}

bool ChangeSettler::Present(const QString& path) {
    if (path.isEmpty()) return false;
    FileIdentity identity;
    return fs_.Identify(QFile::encodeName(path), identity) == 0;
}

bool ChangeSettler::SpelledInFolder(const QString& path) {
    const QString folder = FolderPart(path);
    auto found = folders_.find(folder);
    if (found == folders_.end()) {
        QByteArrayList names;
        std::optional<QSet<QByteArray>> listing;
        if (fs_.ListFolder(QFile::encodeName(folder), names) == 0)
            listing.emplace(names.begin(), names.end());
        found = folders_.emplace(folder, std::move(listing));
    }
    if (!*found) return Present(path);
    return (*found)->contains(QFile::encodeName(FileName(path)));
}

ChangeState ChangeSettler::Settle(const ChangeRecord& change) {
    const QString& second = change.kind == ChangeKind::Trash ? change.trashPath : change.newPath;
    const bool exact = AreCaseVariants(change.oldPath, second);
    const bool oldPresent = exact ? SpelledInFolder(change.oldPath) : Present(change.oldPath);
    const bool newPresent = exact ? SpelledInFolder(second) : Present(second);
    return SettledState(change.kind, change.state, oldPresent, newPresent);
}

}  // namespace saffrel
