#include "platform/SafeRename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace saffrel {

namespace {

int ErrnoOf(int rc) { return rc == 0 ? 0 : errno; }

class PosixOps : public FileSystemOps {
public:
    int RenameNoReplace(const QByteArray& from, const QByteArray& to) override {
        return ErrnoOf(::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE));
    }
    int Rename(const QByteArray& from, const QByteArray& to) override {
        return ErrnoOf(::rename(from.constData(), to.constData()));
    }
    int Link(const QByteArray& from, const QByteArray& to) override {
        // Flags 0: a symbolic link is linked itself, as a rename would move it.
        return ErrnoOf(::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0));
    }
    int Unlink(const QByteArray& path) override { return ErrnoOf(::unlink(path.constData())); }
    int Identify(const QByteArray& path, FileIdentity& identity) override {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) return errno;
        identity.device = static_cast<std::uint64_t>(st.st_dev);
        identity.inode = static_cast<std::uint64_t>(st.st_ino);
        return 0;
    }
    long NameMax(const QByteArray& folder) override {
        errno = 0;
        const long value = ::pathconf(folder.isEmpty() ? "." : folder.constData(), _PC_NAME_MAX);
        return value > 0 ? value : 255;
    }
};

// The answers of file systems that cannot rename without replacing (vfat, exFAT, some network
// file systems) or of a kernel or C library too old to know the call.
bool NoReplaceUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// The answers of file systems without hard links.
bool LinkRefused(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP; }

// Moves from to a name that must be free; never replaces. No letter-case special case here.
int MoveToFreeName(const QByteArray& from, const QByteArray& to, FileSystemOps& fs) {
    int rc = fs.RenameNoReplace(from, to);
    if (!NoReplaceUnsupported(rc)) return rc;

    rc = fs.Link(from, to);
    if (rc == 0) {
        const int unlinkRc = fs.Unlink(from);
        if (unlinkRc == 0) return 0;
        // Both names lead to the file now; taking back the new one leaves things as they were.
        fs.Unlink(to);
        return unlinkRc;
    }
    if (!LinkRefused(rc)) return rc;

    // Nothing stops another program from taking the name between this look and the rename; it is
    // the best such a file system allows.
    FileIdentity ignored;
    rc = fs.Identify(to, ignored);
    if (rc == 0) return EEXIST;
    if (rc != ENOENT) return rc;
    return fs.Rename(from, to);
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash + 1);
}

// A case-insensitive folder sees the new name as taken by the file itself; stepping aside to a
// name of our own frees it.
int RenameThroughTemporary(const QByteArray& from, const QByteArray& to, FileSystemOps& fs) {
    static unsigned counter = 0;
    const QByteArray folder = FolderOf(to);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = folder + ".saffrel-rename-" + QByteArray::number(::getpid()) + '-' +
                                     QByteArray::number(++counter);
        int rc = MoveToFreeName(from, temporary, fs);
        if (rc == EEXIST) continue;
        if (rc != 0) return rc;
        rc = MoveToFreeName(temporary, to, fs);
        if (rc == 0) return 0;
        MoveToFreeName(temporary, from, fs);
        return rc;
    }
    return EEXIST;
}

}  // namespace

FileSystemOps& PosixFileSystem() {
    static PosixOps ops;
    return ops;
}

int SafeRename(const QByteArray& from, const QByteArray& to, FileSystemOps& fs) {
    if (from == to) {
        FileIdentity ignored;
        return fs.Identify(from, ignored);
    }
    const int rc = MoveToFreeName(from, to, fs);
    if (rc != EEXIST) return rc;

    FileIdentity source, target;
    if (fs.Identify(from, source) != 0 || fs.Identify(to, target) != 0 || !(source == target)) return EEXIST;
    // Two hard links of one file look the same; the temporary route finds the name still taken and
    // puts the file back.
    return RenameThroughTemporary(from, to, fs);
}

}  // namespace saffrel
