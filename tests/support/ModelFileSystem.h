// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FileSystemOps.h"

namespace saffrel::test {

// Folders of names held in memory that answer like the file systems the program meets: with or
// without renaming that refuses to replace, with or without hard links, with or without letter
// case, with one inode number per file or one per spelling (exFAT through FUSE). The first path
// component is the file system: "/a/x" and "/b/x" lie on two of them, so a rename between them
// answers EXDEV.
//
// Before every call, onCall runs with the call's name and the path it is about (the new name for
// renames and links), so that a test can act as another program just then, through the Other…
// functions, which bypass onCall.
class ModelFileSystem : public FileSystemOps {
  public:
    struct Kind {
        const char* name;
        int noReplaceAnswer;  // 0: supported; otherwise what the call answers
        int linkAnswer;       // 0: supported; otherwise what the call answers
        bool caseInsensitive;
        bool inodePerSpelling = false;
        friend void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }
    };

    explicit ModelFileSystem(Kind kind) : kind_(kind) {}

    // A file of the test's, as it is before the call under test; it holds some content.
    void Add(const std::string& name, std::uint64_t inode) {
        entries_.push_back({name, inode});
        WriteInto(inode);
    }
    // The entries as name → inode, in exact spelling.
    std::map<std::string, std::uint64_t> Entries() const;
    bool HasInode(std::uint64_t inode) const;
    // Every write into a file changes its version; a file made empty and never written has size 0.
    FileVersion VersionOf(std::uint64_t inode) const;

    // Another program's actions, none of which replaces a file it does not mean to replace. Each
    // answers the inode of the file it made, or 0 when the name was taken.
    std::uint64_t OtherCreates(const std::string& name);
    // Saves a new version the usual way: a new file renamed over the name.
    std::uint64_t OtherSavesOver(const std::string& name);
    // Opens the name with O_CREAT|O_TRUNC and writes: into the file that holds the name, which keeps
    // its inode, or into a new file where the name is free.
    std::uint64_t OtherWritesInto(const std::string& name);

    int RenameNoReplace(const QByteArray& from, const QByteArray& to) override;
    int Rename(const QByteArray& from, const QByteArray& to) override;
    int Link(const QByteArray& from, const QByteArray& to) override;
    int Unlink(const QByteArray& path) override;
    bool LinksKeepIdentity(const QByteArray&) override { return !kind_.inodePerSpelling; }
    using FileSystemOps::Identify;
    int Identify(const QByteArray& path, FileIdentity& identity, FileVersion* version) override;
    long NameMax(const QByteArray&) override { return nameMax; }
    // The file made stays held as long as the test lets it; its copies are logged as "copyheld".
    int CreateExclusive(const QByteArray& path, FileIdentity& identity, FileVersion& version,
                        std::unique_ptr<HeldFile>& held) override;
    int ListFolder(const QByteArray& folder, QByteArrayList& names) override;
    int CopyInto(const QByteArray& from, const QByteArray& to, FileIdentity& source,
                 FileVersion& sourceVersion, FileIdentity& copy) override;
    int SyncFolder(const QByteArray& folder) override { return Log("syncfolder", folder); }
    // Held open elsewhere while openElsewhere says so.
    int OpenElsewhere(const QByteArray& path, bool& open) override {
        if (const int forced = Log("openelsewhere", path)) return forced;
        open = openElsewhere;
        return 0;
    }
    bool openElsewhere = false;

    std::vector<std::string> calls;
    std::function<int(const std::string& call, const std::string& path)> onCall;
    long nameMax = 255;
    // A copy that fails after making its file, as a full disk does mid-way.
    int copyFailsWith = 0;
    // The file each copy was made from: copy inode → source inode.
    std::map<std::uint64_t, std::uint64_t> copiedFrom;

  private:
    class Held;
    int CopyHeld(std::uint64_t inode, const QByteArray& to, FileIdentity& copy);
    struct Entry {
        std::string name;
        std::uint64_t inode;
    };
    Entry* Find(const std::string& name);
    void Erase(const Entry* entry);
    FileIdentity IdentityOf(const std::string& spelling, std::uint64_t inode) const;
    std::uint64_t NewInode() { return nextInode_++; }
    void WriteInto(std::uint64_t inode);
    int CheckLength(const std::string& path) const;
    int Log(const char* what, const QByteArray& path);

    Kind kind_;
    std::vector<Entry> entries_;
    std::map<std::uint64_t, FileVersion> versions_;
    std::uint64_t nextInode_ = 1000;
};

}  // namespace saffrel::test
