/*
 * Works out how a recorded change that was left open has ended, judging by which of its two paths
 * exist now. SettleChange looks at the disk through FileSystemOps and passes two flags to
 * SettledState, which decides from them alone and returns a state other than Intended or Undoing
 * as it came. Nothing is stored here: the caller gets the state.
 */
#include "filelist/ChangeSettlement.h"

#include <QFile>

#include "filelist/basFileControl.h"

namespace saffrel {

namespace {

bool Present(FileSystemOps& fs, const QString& path) {
    if (path.isEmpty()) return false;
    FileIdentity identity;
    // An error of whatever sort counts as absent, not just a missing file.
    return fs.Identify(QFile::encodeName(path), identity) == 0;
}

// Asks the folder listing for the exact spelling, because a file system that ignores case
// identifies "song.mp3" under "Song.mp3" as well, and both paths would seem present.
bool SpelledInFolder(FileSystemOps& fs, const QString& path) {
    QByteArrayList names;
    if (fs.ListFolder(QFile::encodeName(FolderPart(path)), names) != 0) return Present(fs, path);
    return names.contains(QFile::encodeName(FileName(path)));
}

bool CaseVariants(const QString& a, const QString& b) {
    return a != b && !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0 && FolderPart(a) == FolderPart(b);
}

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
    // Both paths present, or neither, proves nothing and ends as Unclear.
    const bool changed = newPresent && !oldPresent;
    const bool unchanged = oldPresent && !newPresent;
    if (state == ChangeState::Intended) return changed ? ChangeState::Done : unchanged ? ChangeState::NotDone : ChangeState::Unclear;
    return unchanged ? ChangeState::Undone : changed ? ChangeState::Done : ChangeState::Unclear;
}

ChangeState SettleChange(const ChangeRecord& change, FileSystemOps& fs) {
    const QString& second = change.kind == ChangeKind::Trash ? change.trashPath : change.newPath;
    bool oldPresent = false;
    bool newPresent = false;
    if (CaseVariants(change.oldPath, second)) {
        oldPresent = SpelledInFolder(fs, change.oldPath);
        newPresent = SpelledInFolder(fs, second);
    } else {
        oldPresent = Present(fs, change.oldPath);
        newPresent = Present(fs, second);
    }
    return SettledState(change.kind, change.state, oldPresent, newPresent);
}

}  // namespace saffrel
