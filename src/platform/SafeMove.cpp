// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeMove.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace saffrel {

namespace {

// What a rename answers when the two names lie on different file systems. Besides EXDEV, some
// FUSE and network file systems answer EINVAL there; copying then settles it, since the final
// never-replacing rename inside the destination folder answers for itself.
bool AcrossFileSystems(int error) { return error == EXDEV || error == EINVAL; }

// Copies the file under a temporary name of its own in the destination folder; copy is the identity
// of that temporary file. A failed copy is removed again.
int CopyBeside(const QByteArray& from, const QByteArray& folder, QByteArray& temporary, FileIdentity& source,
               FileVersion& sourceVersion, FileIdentity& copy, FileSystemOps& fs) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary =
            folder + ".saffrel-move-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(++counter);
        copy = {};
        const int rc = fs.CopyInto(from, temporary, source, sourceVersion, copy);
        if (rc == EEXIST && copy.device == 0) continue;  // somebody else's file has that name
        if (rc != 0 && copy.device != 0) UnlinkIfSame(fs, temporary, copy);
        return rc;
    }
    return EEXIST;
}

// Whether the source at aside is the file copied, held open by nobody else and holding what was
// copied. A program that opened it before it stepped aside may still be writing: it gets a moment to
// finish. The change time is left out, since stepping aside changes it on most file systems.
bool SettledAsCopied(const QByteArray& aside, const FileIdentity& source, const FileVersion& sourceVersion,
                     FileSystemOps& fs) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        bool open = false;
        // Where that cannot be asked, the version alone answers.
        if (fs.OpenElsewhere(aside, open) != 0 || !open) break;
        if (attempt == 49) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    FileIdentity current;
    FileVersion now;
    return fs.Identify(aside, current, &now) == 0 && current == source && now.size == sourceVersion.size &&
           now.modifiedNs == sourceVersion.modifiedNs;
}

// The copy is whole and flushed; the source is to go. A program that opened it by its name may still
// write into it until that name is gone, and bytes written after the last look would be in neither
// file. So the name goes first, to one of this process's own beside it where no program opens it any
// more, and the file is unlinked there only once it is settled as copied.
RenameResult DropSource(const QByteArray& from, const QByteArray& to, const FileIdentity& source,
                        const FileVersion& sourceVersion, const FileIdentity& copy, FileSystemOps& fs) {
    QByteArray aside;
    int rc = StepAside(from, aside, fs);
    // Removed by somebody else meanwhile: the copy is the file.
    if (rc == ENOENT) return {};
    if (rc != 0) {
        UnlinkIfSame(fs, to, copy);
        return {rc, {}};
    }
    FileIdentity current;
    if (fs.Identify(aside, current) == 0 && !(current == source)) {
        // Another program's new file took the name just before it stepped aside: its name back, and
        // the copy is the file moved.
        if (SafeRename(aside, from, fs).error == 0) return {};
        return {EEXIST, to, aside};
    }
    if (SettledAsCopied(aside, source, sourceVersion, fs) && (rc = fs.Unlink(aside)) == 0) return {};
    // Written into at the last moment, or not to be removed: the file is to stay in one place only,
    // its source, which the caller still points at.
    UnlinkIfSame(fs, to, copy);
    const RenameResult back = SafeRename(aside, from, fs);
    const int error = rc != 0 ? rc : EBUSY;
    return back.error == 0 ? RenameResult{error} : RenameResult{error, aside};
}

RenameResult CopyAcross(const QByteArray& from, const QByteArray& to, int renameError, FileSystemOps& fs) {
    // A taken name is answered before a whole file is copied for nothing; the final rename still
    // checks it for good.
    FileIdentity existing;
    if (fs.Identify(to, existing) == 0) return {EEXIST, {}};

    const QByteArray folder = FolderOfPath(to);
    QByteArray temporary;
    FileIdentity source, copy;
    FileVersion sourceVersion;
    int rc = CopyBeside(from, folder, temporary, source, sourceVersion, copy, fs);
    // A source that is no regular file cannot be copied; the rename's own answer stands then.
    if (rc == EXDEV) return {renameError, {}};
    if (rc != 0) return {rc, {}};

    const RenameResult named = SafeRename(temporary, to, fs);
    if (named.error != 0) {
        UnlinkIfSame(fs, named.strandedAt.isEmpty() ? temporary : named.strandedAt, copy);
        return {named.error, {}, named.keptAt};
    }
    if ((rc = fs.SyncFolder(folder)) != 0) {
        UnlinkIfSame(fs, to, copy);
        return {rc, {}};
    }

    // A source that another program has replaced since it was read is that program's file now.
    FileIdentity current;
    FileVersion now;
    if (fs.Identify(from, current, &now) != 0 || !(current == source)) return {};
    // One that another program wrote into since (a tag editor saving in place, a download still
    // going on) holds bytes the copy lacks: the source stays, as the only whole file.
    if (!(now == sourceVersion)) {
        UnlinkIfSame(fs, to, copy);
        return {EBUSY, {}};
    }
    return DropSource(from, to, source, sourceVersion, copy, fs);
}

}  // namespace

RenameResult SafeMove(const QByteArray& from, const QByteArray& to, FileSystemOps& fs) {
    RenameResult result = SafeRename(from, to, fs);
    if (!AcrossFileSystems(result.error) || !result.strandedAt.isEmpty()) return result;
    return CopyAcross(from, to, result.error, fs);
}

}  // namespace saffrel
