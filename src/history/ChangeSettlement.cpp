// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ChangeSettlement.h"

#include <QFile>

#include "core/basFileControl.h"

namespace saffrel {

namespace {

// A placeholder is made when the rename begins; file systems may keep its time coarsely.
constexpr qint64 kTimeSlackMs = 2000;

}  // namespace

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
    if (path.isEmpty()) return false;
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

ChangeSettler::Look ChangeSettler::LookAt(const QString& path, bool exact, const FileFingerprint& recorded) {
    Look look;
    look.present = exact ? SpelledInFolder(path) : Present(path);
    if (!look.present) return look;
    if (!recorded.known) {
        look.ours = true;
        return look;
    }
    look.now = TakeFingerprint(fs_, path);
    look.ours = CompareFingerprints(recorded, look.now) == Sameness::Same;
    return look;
}

void ChangeSettler::RemovePlaceholder(const QString& path, const Look& look, const ChangeRecord& change,
                                      qint64 batchTimeMs) {
    // An empty original cannot be told from an empty placeholder.
    if (!look.present || look.ours || !look.now.known || look.now.size != 0 || !change.file.known ||
        change.file.size == 0)
        return;
    if (look.now.modifiedNs / 1'000'000 < batchTimeMs - kTimeSlackMs) return;
    FileIdentity identity;
    FileVersion version;
    const QByteArray name = QFile::encodeName(path);
    if (fs_.Identify(name, identity, &version) != 0 || version.size != 0 ||
        identity.inode != look.now.inode || identity.device != look.now.device)
        return;
    UnlinkIfUnchanged(fs_, name, identity, version);
}

SettledChange ChangeSettler::Settle(const ChangeRecord& change, qint64 batchTimeMs) {
    if (change.state != ChangeState::Intended && change.state != ChangeState::Undoing)
        return {change.state, {}};
    const QString& second = change.kind == ChangeKind::Trash ? change.trashPath : change.newPath;
    const QString& temporary = change.temporaryPath;
    const bool exact = AreCaseVariants(change.oldPath, second);
    const Look atOld = LookAt(change.oldPath, exact, change.file);
    const Look atNew = LookAt(second, exact, change.file);
    const Look atTemporary = LookAt(temporary, true, change.file);

    SettledChange settled;
    if (atTemporary.ours && !atOld.ours && !atNew.ours) {
        // Cut off between the two steps, in either direction: the file is under the temporary name,
        // and undoing the change brings it back from there.
        settled = {ChangeState::Done, temporary};
    } else {
        settled.state = SettledState(change.kind, change.state, atOld.ours, atNew.ours);
    }
    const bool found = settled.state == ChangeState::NotDone || settled.state == ChangeState::Undone ||
                       (settled.state == ChangeState::Done && change.kind != ChangeKind::Delete);
    if (found) {
        if (change.state == ChangeState::Intended) {
            if (!temporary.isEmpty() && settled.strandedAt.isEmpty())
                RemovePlaceholder(temporary, atTemporary, change, batchTimeMs);
            if (settled.state != ChangeState::Done || !settled.strandedAt.isEmpty())
                RemovePlaceholder(second, atNew, change, batchTimeMs);
        } else if (settled.state != ChangeState::Undone) {
            RemovePlaceholder(change.oldPath, atOld, change, batchTimeMs);
        }
    }
    return settled;
}

}  // namespace saffrel
