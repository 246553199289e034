// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileSystemOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace saffrel {

namespace {

int ErrnoOf(int rc) { return rc == 0 ? 0 : errno; }

FileIdentity IdentityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::int64_t Nanoseconds(std::int64_t seconds, std::int64_t nanoseconds) {
    return seconds * 1'000'000'000 + nanoseconds;
}
std::int64_t Nanoseconds(const struct statx_timestamp& t) { return Nanoseconds(t.tv_sec, t.tv_nsec); }
std::int64_t Nanoseconds(const struct timespec& t) { return Nanoseconds(t.tv_sec, t.tv_nsec); }

FileVersion VersionOf(const struct stat& st) {
    return {static_cast<std::int64_t>(st.st_size), Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

// The identity and version as the file system tells them now, not as the kernel cached them. A FUSE
// file system keeps one node per spelling of a name, each with attributes of its own for a while:
// in a case-insensitive folder (exFAT), a file written through one spelling shows its old size
// through another. Local file systems answer from memory either way.
int FreshStatus(int folder, const char* path, int flags, FileIdentity& identity, FileVersion& version) {
    struct statx sx {};
    const unsigned wanted = STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME;
    if (::statx(folder, path, flags | AT_STATX_FORCE_SYNC, wanted, &sx) != 0) return errno;
    identity = {static_cast<std::uint64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor)), sx.stx_ino};
    version = {static_cast<std::int64_t>(sx.stx_size), Nanoseconds(sx.stx_mtime), Nanoseconds(sx.stx_ctime)};
    return 0;
}

int FreshStatus(int fd, FileIdentity& identity, FileVersion& version) {
    return FreshStatus(fd, "", AT_EMPTY_PATH, identity, version);
}

const char* OrCurrent(const QByteArray& folder) { return folder.isEmpty() ? "." : folder.constData(); }

// Closes on every way out, so that an early return cannot leak a descriptor.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closing is where some file systems report a failed write; that answer counts.
    int Close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 || errno == EINTR ? 0 : errno;
    }

  private:
    int fd_;
};

int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

int CopyContent(int in, int out) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        if (const int rc = WriteAll(out, buffer.data(), static_cast<size_t>(n))) return rc;
    }
}

// The answers of a file system that cannot store the mode or the times (exFAT, NTFS without its
// permission mapping): the copy is as close as that file system allows.
bool CannotStore(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP; }

// Copies what in holds from its first byte on into the new file to, with in's permission bits.
int CopyWhole(int in, const QByteArray& to, FileIdentity& copy) {
    copy = {};
    struct stat st {};
    if (::fstat(in, &st) != 0) return errno;
    if (::lseek(in, 0, SEEK_SET) < 0) return errno;
    Descriptor out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777));
    if (out.get() < 0) return errno;
    struct stat made {};
    if (::fstat(out.get(), &made) != 0) return errno;
    copy = IdentityOf(made);
    if (const int rc = CopyContent(in, out.get())) return rc;
    if (::fsync(out.get()) != 0) return errno;
    return out.Close();
}

// A write lease is granted only while no other descriptor of the file is open anywhere.
int LeaseRefused(int fd, bool& open) {
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        open = false;
        return 0;
    }
    if (errno != EAGAIN && errno != EBUSY) return errno;
    open = true;
    return 0;
}

class PosixHeldFile : public HeldFile {
  public:
    explicit PosixHeldFile(int fd) : fd_(fd) {}
    int fd() const { return fd_.get(); }
    int Version(FileVersion& version) override {
        FileIdentity ignored;
        return FreshStatus(fd_.get(), ignored, version);
    }
    int OpenElsewhere(bool& open) override { return LeaseRefused(fd_.get(), open); }
    int CopyInto(const QByteArray& to, FileIdentity& copy) override {
        FileVersion before, after;
        if (const int rc = Version(before)) return rc;
        if (const int rc = CopyWhole(fd_.get(), to, copy)) return rc;
        if (const int rc = Version(after)) return rc;
        return after == before ? 0 : EBUSY;
    }

  private:
    Descriptor fd_;
};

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
    bool LinksKeepIdentity(const QByteArray& folder) override;
    int Identify(const QByteArray& path, FileIdentity& identity, FileVersion* version) override {
        if (version) return FreshStatus(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, identity, *version);
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) return errno;
        identity = IdentityOf(st);
        return 0;
    }
    long NameMax(const QByteArray& folder) override {
        errno = 0;
        const long value = ::pathconf(OrCurrent(folder), _PC_NAME_MAX);
        return value > 0 ? value : 255;
    }
    int CreateExclusive(const QByteArray& path, FileIdentity& identity, FileVersion& version,
                        std::unique_ptr<HeldFile>& held) override {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        auto file = std::make_unique<PosixHeldFile>(fd);
        // Fresh without asking again: what FUSE knows of a new file is the file system's answer to
        // the create itself.
        struct stat st {};
        if (::fstat(file->fd(), &st) != 0) return errno;
        identity = IdentityOf(st);
        version = VersionOf(st);
        held = std::move(file);
        return 0;
    }
    int ListFolder(const QByteArray& folder, QByteArrayList& names) override {
        DIR* dir = ::opendir(OrCurrent(folder));
        if (!dir) return errno;
        names.clear();
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..") names.append(name);
        }
        const int rc = errno;
        ::closedir(dir);
        return rc;
    }
    int CopyInto(const QByteArray& from, const QByteArray& to, FileIdentity& source,
                 FileVersion& sourceVersion, FileIdentity& copy) override;
    int OpenElsewhere(const QByteArray& path, bool& open) override {
        Descriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() < 0) return errno;
        return LeaseRefused(fd.get(), open);
    }
    int SyncFolder(const QByteArray& folder) override {
        Descriptor fd(::open(OrCurrent(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.get() < 0) return errno;
        // Some file systems do not sync folders at all; their entries are as safe as they get.
        if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOSYS) return errno;
        return fd.Close();
    }
};

int PosixOps::CopyInto(const QByteArray& from, const QByteArray& to, FileIdentity& source,
                       FileVersion& sourceVersion, FileIdentity& copy) {
    copy = {};
    // Only a regular file is copied: a symbolic link would be followed, and opening a pipe would wait.
    Descriptor in(::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0) return errno == ELOOP ? EXDEV : errno;
    // Taken as fresh as the later looks at the source, so that only a real change tells them apart.
    if (const int rc = FreshStatus(in.get(), source, sourceVersion)) return rc;
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EXDEV;

    Descriptor out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0) return errno;
    struct stat made {};
    if (::fstat(out.get(), &made) != 0) return errno;
    copy = IdentityOf(made);

    if (const int rc = CopyContent(in.get(), out.get())) return rc;
    // Bytes another program wrote meanwhile may be missing from the copy, or only half in it.
    FileIdentity stillSource;
    FileVersion after;
    if (const int rc = FreshStatus(in.get(), stillSource, after)) return rc;
    if (!(after == sourceVersion)) return EBUSY;
    // The owner carries over only where the mover may give files away (elsewhere the copy is the
    // mover's, as any copy is); the mode comes after it, since a change of owner clears set-ID bits.
    if ((made.st_uid != st.st_uid || made.st_gid != st.st_gid) &&
        ::fchown(out.get(), st.st_uid, st.st_gid) != 0)
        errno = 0;
    if (::fchmod(out.get(), st.st_mode & 07777) != 0 && !CannotStore(errno)) return errno;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out.get(), times) != 0 && !CannotStore(errno)) return errno;
    if (::fsync(out.get()) != 0) return errno;
    return out.Close();
}

// Asked once per file system, by linking a file of this process's own under two private names.
// Where that cannot be tried, identities are taken to hold, as they do on every local file system.
bool PosixOps::LinksKeepIdentity(const QByteArray& folder) {
    struct stat st {};
    if (::stat(OrCurrent(folder), &st) != 0) return true;
    static std::mutex lock;
    static std::map<dev_t, bool> known;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (const auto found = known.find(st.st_dev); found != known.end()) return found->second;
    }
    static std::atomic<unsigned> counter{0};
    const QByteArray probe =
        folder + ".saffrel-probe-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(++counter);
    const QByteArray second = probe + "-link";
    Descriptor fd(::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) return true;
    fd.Close();
    bool keeps = true;
    bool answered = false;
    if (::link(probe.constData(), second.constData()) == 0) {
        struct stat one {
        }, two{};
        answered = ::lstat(probe.constData(), &one) == 0 && ::lstat(second.constData(), &two) == 0;
        keeps = !answered || one.st_ino == two.st_ino;
        ::unlink(second.constData());
    } else {
        // Links are refused there, so no link of ours needs telling apart.
        answered = errno == EPERM || errno == EOPNOTSUPP || errno == ENOTSUP;
    }
    ::unlink(probe.constData());
    if (answered) {
        std::lock_guard<std::mutex> guard(lock);
        known[st.st_dev] = keeps;
    }
    return keeps;
}

}  // namespace

std::unique_ptr<FileSystemOps> NewPosixFileSystem() { return std::make_unique<PosixOps>(); }

int UnlinkIfSame(FileSystemOps& fs, const QByteArray& path, const FileIdentity& identity) {
    FileIdentity current;
    if (const int rc = fs.Identify(path, current)) return rc;
    if (!(current == identity)) return EEXIST;
    return fs.Unlink(path);
}

int UnlinkIfUnchanged(FileSystemOps& fs, const QByteArray& path, const FileIdentity& identity,
                      const FileVersion& version) {
    FileIdentity current;
    FileVersion now;
    if (const int rc = fs.Identify(path, current, &now)) return rc;
    if (!(current == identity) || !(now == version)) return EEXIST;
    return fs.Unlink(path);
}

QByteArray FolderOfPath(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash + 1);
}

long FolderNameLimits::Of(const QByteArray& folder) {
    const auto known = known_.constFind(folder);
    if (known != known_.constEnd()) return *known;
    const long limit = fs_.NameMax(folder);
    known_.insert(folder, limit);
    return limit;
}

}  // namespace saffrel
