// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeRename.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace saffrel {

namespace {

// The answers of file systems that cannot rename without replacing (vfat, exFAT, NTFS through
// FUSE, some network file systems) or of a kernel or C library too old to know the call.
bool NoReplaceUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// The answers of file systems without hard links.
bool LinkRefused(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP; }

// After the link both names lead to the file. The old name goes only while it still does: another
// program may have saved a file of its own under it meanwhile, and that file is not ours to delete.
// The old name is looked at last, so that as little time as possible passes before the unlink.
int DropOldName(const QByteArray& from, const QByteArray& to, const FileIdentity& file, FileSystemOps& fs) {
    FileIdentity atNew, atOld;
    const bool newFound = fs.Identify(to, atNew) == 0;
    const bool oldFound = fs.Identify(from, atOld) == 0;
    if (newFound && atNew == file) {
        if (!oldFound || !(atOld == file)) return 0;
        const int rc = fs.Unlink(from);
        if (rc == 0) return 0;
        // Taking the new name back leaves things as they were.
        UnlinkIfSame(fs, to, file);
        return rc;
    }
    // The old name held another file already when it was linked: that file keeps its own name only.
    if (newFound && oldFound && atNew == atOld) {
        UnlinkIfSame(fs, to, atNew);
        return ENOENT;
    }
    return oldFound && atOld == file ? EEXIST : ENOENT;
}

// Moves from to a name that must be free; never replaces. No letter-case special case here. On
// failure the file keeps its old name.
int MoveToFreeName(const QByteArray& from, const QByteArray& to, FileSystemOps& fs) {
    int rc = fs.RenameNoReplace(from, to);
    if (!NoReplaceUnsupported(rc)) return rc;

    FileIdentity file;
    if ((rc = fs.Identify(from, file)) != 0) return rc;
    rc = fs.Link(from, to);
    if (rc == 0) return DropOldName(from, to, file, fs);
    if (!LinkRefused(rc)) return rc;

    // The new name is made ours before the rename lands on it: a program that creates the name
    // meanwhile finds it taken, instead of having its file replaced. One that saves the way most do,
    // opening the name with O_TRUNC, opens our placeholder instead and writes into it: the same file
    // still, but its own now, to be left with its name.
    FileIdentity placeholder;
    FileVersion made;
    if ((rc = fs.CreateExclusive(to, placeholder, made)) != 0) return rc;
    FileIdentity current;
    FileVersion now;
    if (fs.Identify(to, current, &now) != 0 || !(current == placeholder) || !(now == made) || now.size != 0)
        return EEXIST;
    rc = fs.Rename(from, to);
    if (rc != 0) UnlinkIfUnchanged(fs, to, placeholder, made);
    return rc;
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

// The first bytes of text, not cutting a UTF-8 sequence apart.
QByteArray Utf8Prefix(const QByteArray& text, qsizetype bytes) {
    if (bytes <= 0) return {};
    if (text.size() <= bytes) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.left(bytes);
}

// "NAME.saffrel-tmp-N.EXT" beside the file: visible, so that a file stranded there is still found and
// loaded, and recognisable with its extension, so that its kind stays the same. A long name gives up
// the end of its stem, and if need be its extension, so that the whole fits the folder.
QByteArray TemporaryName(const QByteArray& from, unsigned number, long nameMax) {
    const QByteArray folder = FolderOfPath(from);
    const QByteArray name = from.mid(folder.size());
    const qsizetype dot = name.lastIndexOf('.');
    QByteArray stem = dot > 0 ? name.left(dot) : name;
    QByteArray extension = dot > 0 ? name.mid(dot) : QByteArray();
    const QByteArray mark = ".saffrel-tmp-" + QByteArray::number(number);
    const qsizetype room = nameMax - mark.size();
    if (extension.size() >= room) extension.clear();
    stem = Utf8Prefix(stem, room - extension.size());
    return folder + stem + mark + extension;
}

RenameResult RenameThroughTemporary(const QByteArray& from, const QByteArray& to, FileSystemOps& fs,
                                    const TemporaryNameHook& beforeTemporary) {
    static std::atomic<unsigned> counter{0};
    const long nameMax = fs.NameMax(FolderOfPath(from));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = TemporaryName(from, ++counter, nameMax);
        if (beforeTemporary) beforeTemporary(temporary);
        int rc = MoveToFreeName(from, temporary, fs);
        if (rc == EEXIST) continue;
        if (rc != 0) return {rc, {}};
        rc = MoveToFreeName(temporary, to, fs);
        if (rc == 0) return {};
        // Another program may have taken the old name meanwhile (in a case-insensitive folder the
        // new name takes it too); the file then stays where it is, and the caller is told where.
        if (MoveToFreeName(temporary, from, fs) == 0) return {rc, {}};
        return {rc, temporary};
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
    const int rc = MoveToFreeName(from, to, fs);
    if (rc != EEXIST || !NewNameIsTheFileItself(from, to, fs)) return {rc, {}};
    return RenameThroughTemporary(from, to, fs, beforeTemporary);
}

}  // namespace saffrel
