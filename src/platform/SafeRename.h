#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace saffrel {

// Which file a name leads to; two names of the same file have the same identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The few file-system calls a rename is made of. Every call answers 0 on success or the errno of its
// failure. The program uses the POSIX form; tests script the answers of file systems this machine
// does not have (vfat, exFAT, network shares, case-insensitive folders).
class FileSystemOps {
public:
    virtual ~FileSystemOps() = default;
    // Renames, failing with EEXIST instead of replacing a file that holds the new name.
    virtual int RenameNoReplace(const QByteArray& from, const QByteArray& to) = 0;
    // Renames, replacing whatever holds the new name.
    virtual int Rename(const QByteArray& from, const QByteArray& to) = 0;
    virtual int Link(const QByteArray& from, const QByteArray& to) = 0;
    virtual int Unlink(const QByteArray& path) = 0;
    // The identity of the entry itself (a symbolic link is not followed).
    virtual int Identify(const QByteArray& path, FileIdentity& identity) = 0;
    // The longest file name, in bytes, that the folder's file system accepts.
    virtual long NameMax(const QByteArray& folder) = 0;
};

// The calls of the running system.
FileSystemOps& PosixFileSystem();

// Renames from to to without ever replacing an existing file, also when another program creates
// the new name at the same moment. Where the file system offers no renaming without replacement it
// falls back to linking and unlinking, and where links are refused too, to a plain rename after
// making sure that the new name is free. A new name that differs only in letter case and leads to
// the same file (a case-insensitive file system) goes through a temporary name in the same folder.
// Returns 0 on success or the errno of the failure; on failure no name has changed.
int SafeRename(const QByteArray& from, const QByteArray& to, FileSystemOps& fs = PosixFileSystem());

}  // namespace saffrel
