// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <cstdint>
#include <memory>

namespace saffrel {

// Which file a name leads to; two names of the same file have the same identity. Some FUSE file
// systems (exFAT) hand out a number per spelling, so only identities taken through the same
// spelling compare there.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What a file's status tells of its content. Writing into a file, also in place through the same
// inode, changes its size or its times: the change time too, which unlike the modification time no
// program can set back. Only as finely as the file system keeps time (whole seconds on exFAT), so a
// write that keeps the size may pass unseen within one tick.
struct FileVersion {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileVersion&) const = default;
};

// A file this program made and still holds open. Another program that opens the file's name and
// writes writes into it; what it wrote can still be read here after the name has gone.
class HeldFile {
  public:
    virtual ~HeldFile() = default;
    // The version as the file system tells it now, also when the file has no name any more.
    virtual int Version(FileVersion& version) = 0;
    // Whether another process holds the file open too, as FileSystemOps::OpenElsewhere tells.
    virtual int OpenElsewhere(bool& open) = 0;
    // Makes the new file to (failing with EEXIST when the name is taken) holding what this file holds,
    // flushed to disk; EBUSY when the file changed while it was read. copy is as for CopyInto.
    virtual int CopyInto(const QByteArray& to, FileIdentity& copy) = 0;
};

// The few file-system calls that renames and moves are made of. Every call answers 0 on success or
// the errno of its failure. The program uses the POSIX form; tests script the answers of file
// systems this machine does not have, and act as another program between two calls.
class FileSystemOps {
  public:
    virtual ~FileSystemOps() = default;
    // Renames, failing with EEXIST instead of replacing a file that holds the new name.
    virtual int RenameNoReplace(const QByteArray& from, const QByteArray& to) = 0;
    // Renames, replacing whatever holds the new name.
    virtual int Rename(const QByteArray& from, const QByteArray& to) = 0;
    virtual int Link(const QByteArray& from, const QByteArray& to) = 0;
    // Whether two names of one file in folder show the same identity. Some FUSE file systems (sshfs)
    // number a file by the name it is asked through, so that no identity tells two files apart there.
    virtual bool LinksKeepIdentity(const QByteArray& folder) = 0;
    virtual int Unlink(const QByteArray& path) = 0;
    // The identity of the entry itself (a symbolic link is not followed), and its version where one
    // is asked for. The version is the file system's own answer, past what the kernel may have cached:
    // on FUSE that costs a round trip to the file system, which the identity alone does not.
    virtual int Identify(const QByteArray& path, FileIdentity& identity, FileVersion* version) = 0;
    int Identify(const QByteArray& path, FileIdentity& identity) { return Identify(path, identity, nullptr); }
    // The longest file name, in bytes, that the folder's file system accepts.
    virtual long NameMax(const QByteArray& folder) = 0;
    // Makes a new empty file, failing with EEXIST when the name is taken; identity and version are
    // the new file's as it was made, as the file system told them when it made it. The file stays
    // open in held until held is let go.
    virtual int CreateExclusive(const QByteArray& path, FileIdentity& identity, FileVersion& version,
                                std::unique_ptr<HeldFile>& held) = 0;
    // The names in a folder ("" is the current one) as they are spelled on disk, "." and ".." left out.
    virtual int ListFolder(const QByteArray& folder, QByteArrayList& names) = 0;
    // Makes the new file to (failing with EEXIST when the name is taken) holding the content, mode and
    // times of the regular file from, flushed to disk. source and sourceVersion tell the file that was
    // read as it was before the first byte was read; a source whose version changed while it was
    // read (another program writing into it) fails the copy with EBUSY. copy is the identity of to
    // once it was made, also when a later step failed: removing that partial copy is left to the
    // caller; copy.device is 0 when nothing was made.
    virtual int CopyInto(const QByteArray& from, const QByteArray& to, FileIdentity& source,
                         FileVersion& sourceVersion, FileIdentity& copy) = 0;
    // Whether another process holds the file open, as a write lease would tell; an errno where that
    // cannot be told (a file system without leases, a file of another owner).
    virtual int OpenElsewhere(const QByteArray& path, bool& open) = 0;
    // Flushes a folder's entries to disk, so that a name given in it outlives a power cut.
    virtual int SyncFolder(const QByteArray& folder) = 0;
};

// The calls of the running system. Each entry point (the window, the command-line tool, a benchmark,
// a test) makes the one its session uses; no call falls back on it unasked.
std::unique_ptr<FileSystemOps> NewPosixFileSystem();

// The longest name each folder takes, asked of the file system once per folder for one run of
// renames: the answer costs a statfs, and a run renames many files of few folders.
class FolderNameLimits {
  public:
    explicit FolderNameLimits(FileSystemOps& fs) : fs_(fs) {}
    long Of(const QByteArray& folder);

  private:
    FileSystemOps& fs_;
    QHash<QByteArray, long> known_;
};

// Removes path only while it still leads to the file of that identity: a name that another program
// has taken over in the meantime stays its own. Answers 0 when removed.
int UnlinkIfSame(FileSystemOps& fs, const QByteArray& path, const FileIdentity& identity);
// Removes path only while it still leads to that file and nothing was written into it since it had
// that version: a program that opened the name and saved into the file has made it its own.
int UnlinkIfUnchanged(FileSystemOps& fs, const QByteArray& path, const FileIdentity& identity,
                      const FileVersion& version);

// The folder part of a path with its closing "/", or "" for a bare name.
QByteArray FolderOfPath(const QByteArray& path);

}  // namespace saffrel
