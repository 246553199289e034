// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeRename.h"

#include <unistd.h>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace saffrel {

namespace {

// The answers of file systems that cannot rename without replacing (vfat, exFAT, NTFS through
// FUSE, some network file systems) or of a kernel or C library too old to know the call.
bool NoReplaceUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// The answers of file systems without hard links.
bool LinkRefused(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP; }

// The first bytes of text, not cutting a UTF-8 sequence apart.
QByteArray Utf8Prefix(const QByteArray& text, qsizetype bytes) {
    if (bytes <= 0) return {};
    if (text.size() <= bytes) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.left(bytes);
}

std::atomic<unsigned> nameCounter{0};

// "NAME.MARK.EXT" beside the file: visible, so that a file left there is still found and loaded,
// and recognisable with its extension, so that its kind stays the same. A long name gives up the
// end of its stem, and if need be its extension, so that the whole fits the folder.
QByteArray MarkedName(const QByteArray& from, const QByteArray& mark, long nameMax) {
    const QByteArray folder = FolderOfPath(from);
    const QByteArray name = from.mid(folder.size());
    const qsizetype dot = name.lastIndexOf('.');
    QByteArray stem = dot > 0 ? name.left(dot) : name;
    QByteArray extension = dot > 0 ? name.mid(dot) : QByteArray();
    const qsizetype room = nameMax - mark.size();
    if (extension.size() >= room) extension.clear();
    stem = Utf8Prefix(stem, room - extension.size());
    return folder + stem + mark + extension;
}

// "NAME.saffrel-tmp-N.EXT", the step of a case change.
QByteArray TemporaryName(const QByteArray& from, long nameMax) {
    return MarkedName(from, ".saffrel-tmp-" + QByteArray::number(++nameCounter), nameMax);
}

// Where a file that another program saved under the new name during the rename is kept.
QByteArray KeptName(const QByteArray& to, long nameMax) {
    return MarkedName(to, ".saffrel-kept-" + QByteArray::number(++nameCounter), nameMax);
}

}  // namespace

QByteArray FreeTemporaryName(const QByteArray& from, FileSystemOps& fs) {
    const long nameMax = fs.NameMax(FolderOfPath(from));
    QByteArray name = TemporaryName(from, nameMax);
    FileIdentity taken;
    for (int attempt = 0; attempt < 100 && fs.Identify(name, taken) == 0; ++attempt)
        name = TemporaryName(from, nameMax);
    return name;
}

int StepAside(const QByteArray& path, QByteArray& aside, FileSystemOps& fs) {
    const long nameMax = fs.NameMax(FolderOfPath(path));
    int rc = EEXIST;
    for (int attempt = 0; attempt < 100 && rc == EEXIST; ++attempt) {
        aside = MarkedName(
            path,
            ".saffrel-aside-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(++nameCounter),
            nameMax);
        FileIdentity taken;
        if (fs.Identify(aside, taken) != 0) rc = fs.Rename(path, aside);
    }
    return rc;
}

namespace {

// What one move to a free name did. moved: the file holds the new name (error may still tell that
// something went amiss on the way); otherwise it holds the old one. keptAt: where another program's
// file met on the way now is, when that is not where the program put it.
struct Step {
    Step(int error = 0, bool moved = false, QByteArray keptAt = {})
        : error(error), moved(moved), keptAt(std::move(keptAt)) {}
    int error = 0;
    bool moved = false;
    QByteArray keptAt;
};

// After the link both names lead to the file, and the old name is to go. Another program may save
// a version of its own under the old name at any moment, and a look at the name before unlinking it
// can always come too early. So the old name first steps aside to a name of this process's own in
// the same folder, and is looked at there, where no other program saves: our file is unlinked
// there; another program's file is given its name back with a link, which never replaces.
Step DropOldName(const QByteArray& from, const QByteArray& to, const FileIdentity& file, FileSystemOps& fs) {
    FileIdentity atNew;
    const bool newFound = fs.Identify(to, atNew) == 0;
    if (!newFound || !(atNew == file)) {
        FileIdentity atOld;
        const bool oldFound = fs.Identify(from, atOld) == 0;
        // The old name held another file already when it was linked: that file keeps its own name only.
        if (newFound && oldFound && atNew == atOld) {
            UnlinkIfSame(fs, to, atNew);
            return {ENOENT};
        }
        return {oldFound && atOld == file ? EEXIST : ENOENT};
    }

    QByteArray aside;
    int rc = StepAside(from, aside, fs);
    // Somebody else removed the old name already; the file holds its new one.
    if (rc == ENOENT) return {0, true};
    if (rc != 0) {
        // Taking the new name back leaves things as they were.
        UnlinkIfSame(fs, to, file);
        return {rc};
    }

    FileIdentity atAside;
    if (fs.Identify(aside, atAside) != 0) return {0, true};
    if (atAside == file) {
        if ((rc = fs.Unlink(aside)) == 0) return {0, true};
        // The old name back, the new one taken back: things as they were. Where that fails too, the
        // file is still under its new name.
        if (fs.Link(aside, from) != 0) return {rc, true};
        if (UnlinkIfSame(fs, to, file) != 0) return {rc, true};
        UnlinkIfSame(fs, aside, file);
        return {rc};
    }
    // A version another program saved over the old name while it was being linked.
    if (fs.Link(aside, from) == 0) {
        UnlinkIfSame(fs, aside, atAside);
        return {0, true};
    }
    // It saved once more since: its older version stays where it stepped aside to.
    return {EEXIST, true, aside};
}

// The placeholder has been renamed onto and has no name any more. Another program that opened its
// name and saved into it in the meantime wrote into it all the same; what it wrote can still be read
// through the descriptor held open, and is kept in a new file beside the new name. Only the size and
// the modification time tell: dropping the name changes the change time on most file systems.
Step KeepWhatWasSavedInto(HeldFile& placeholder, const FileVersion& made, const QByteArray& to,
                          FileSystemOps& fs) {
    // A program that opened the name just before the rename may not have written yet: it is given a
    // moment to finish before the placeholder is looked at. Where that cannot be asked, the version
    // alone answers.
    bool open = false;
    for (int attempt = 0; attempt < 50 && placeholder.OpenElsewhere(open) == 0 && open; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    FileVersion now;
    if (!open && placeholder.Version(now) == 0 && now.size == 0 && now.modifiedNs == made.modifiedNs)
        return {0, true};
    const long nameMax = fs.NameMax(FolderOfPath(to));
    int rc = EEXIST;
    // A name taken by somebody else, or a save still going on while it was read, asks for another try.
    for (int attempt = 0; attempt < 100 && (rc == EEXIST || rc == EBUSY); ++attempt) {
        const QByteArray kept = KeptName(to, nameMax);
        FileIdentity copy;
        rc = placeholder.CopyInto(kept, copy);
        if (rc == 0) return {EEXIST, true, kept};
        if (copy.device != 0) UnlinkIfSame(fs, kept, copy);
    }
    return {rc, true};
}

// Moves from to a name that must be free; never replaces. No letter-case special case here.
Step MoveToFreeName(const QByteArray& from, const QByteArray& to, FileSystemOps& fs) {
    int rc = fs.RenameNoReplace(from, to);
    if (!NoReplaceUnsupported(rc)) return {rc, rc == 0};

    FileIdentity file;
    if ((rc = fs.Identify(from, file)) != 0) return {rc};
    // Where a file shows another identity under each of its names (sshfs), nothing would tell our
    // link from another program's file: such links are not used.
    if (fs.LinksKeepIdentity(FolderOfPath(to))) {
        rc = fs.Link(from, to);
        if (rc == 0) return DropOldName(from, to, file, fs);
        if (!LinkRefused(rc)) return {rc};
    }

    // The new name is made ours before the rename lands on it: a program that creates the name
    // meanwhile finds it taken, instead of having its file replaced. One that saves the way most do,
    // opening the name with O_TRUNC, opens our placeholder instead and writes into it: its file now.
    // Before the rename that is seen and the name is left to it; a save just before the rename lands
    // in the placeholder we still hold open, and is written out again from there.
    FileIdentity placeholder;
    FileVersion made;
    std::unique_ptr<HeldFile> held;
    if ((rc = fs.CreateExclusive(to, placeholder, made, held)) != 0) return {rc};
    FileIdentity current;
    FileVersion now;
    if (fs.Identify(to, current, &now) != 0 || !(current == placeholder) || !(now == made) || now.size != 0)
        return {EEXIST};
    if ((rc = fs.Rename(from, to)) != 0) {
        held.reset();
        UnlinkIfUnchanged(fs, to, placeholder, made);
        return {rc};
    }
    return KeepWhatWasSavedInto(*held, made, to, fs);
}

// A case-insensitive folder answers that the new name of a case change exists: it finds the file
// itself. Only the folder's listing tells that apart from another file holding that spelling, since
// some file systems (exFAT through FUSE) give every spelling its own inode number.
bool NewNameIsTheFileItself(const QByteArray& from, const QByteArray& to, FileSystemOps& fs) {
    const QByteArray folder = FolderOfPath(to);
    if (FolderOfPath(from) != folder) return false;
    const QByteArray oldName = from.mid(folder.size());
    const QByteArray newName = to.mid(folder.size());
    FileIdentity atOld, atNew;
    const bool sameIdentity = fs.Identify(from, atOld) == 0 && fs.Identify(to, atNew) == 0 && atOld == atNew;
    if (!sameIdentity &&
        QFile::decodeName(oldName).compare(QFile::decodeName(newName), Qt::CaseInsensitive) != 0)
        return false;
    QByteArrayList names;
    return fs.ListFolder(folder, names) == 0 && !names.contains(newName);
}

// The answer for a file that has reached the new name, after the steps it took there.
RenameResult Reached(const QByteArray& to, const Step& last, const Step& before = {}) {
    const QByteArray kept = last.keptAt.isEmpty() ? before.keptAt : last.keptAt;
    const int error = before.error != 0 ? before.error
                      : last.error != 0 ? last.error
                      : kept.isEmpty()  ? 0
                                        : EEXIST;
    return {error, error != 0 ? to : QByteArray(), kept};
}

RenameResult RenameThroughTemporary(const QByteArray& from, const QByteArray& to, FileSystemOps& fs,
                                    const TemporaryNameHook& beforeTemporary) {
    const long nameMax = fs.NameMax(FolderOfPath(from));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = TemporaryName(from, nameMax);
        if (beforeTemporary) beforeTemporary(temporary);
        const Step aside = MoveToFreeName(from, temporary, fs);
        if (!aside.moved && aside.error == EEXIST) continue;
        if (!aside.moved) return {aside.error, {}};
        const Step named = MoveToFreeName(temporary, to, fs);
        if (named.moved) return Reached(to, named, aside);
        // Another program may have taken the old name meanwhile (in a case-insensitive folder the
        // new name takes it too); the file then stays where it is, and the caller is told where.
        const Step back = MoveToFreeName(temporary, from, fs);
        const QByteArray kept = !back.keptAt.isEmpty() ? back.keptAt : aside.keptAt;
        if (back.moved) return {named.error, {}, kept};
        return {named.error, temporary, kept};
    }
    return {EEXIST, {}};
}

}  // namespace

RenameResult SafeRename(const QByteArray& from, const QByteArray& to, FileSystemOps& fs,
                        const TemporaryNameHook& beforeTemporary) {
    if (from == to) {
        FileIdentity ignored;
        return {fs.Identify(from, ignored), {}};
    }
    const Step step = MoveToFreeName(from, to, fs);
    if (step.moved) return Reached(to, step);
    if (step.error != EEXIST || !NewNameIsTheFileItself(from, to, fs)) return {step.error, {}};
    return RenameThroughTemporary(from, to, fs, beforeTemporary);
}

}  // namespace saffrel
