// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ModelFileSystem.h"

#include <QString>
#include <algorithm>
#include <cerrno>

namespace saffrel::test {

namespace {

// Models directory operations on a flat list of full paths, each pointing at an inode number, with
// file versions kept per inode in a map of their own. The overridden operations that change or
// look up names pass through Log first, where a non-zero answer from the test's hook ends the call
// before the model changes anything. Because that hook may itself add, replace or remove names,
// entries are looked up only after it has run. Each operation then makes its checks in a fixed
// order, which decides the errno value returned when several apply.
std::string Str(const QByteArray& bytes) { return bytes.toStdString(); }

// The file system a path lies on: its first component.
std::string DeviceOf(const std::string& path) { return path.substr(0, path.find('/', 1)); }

}  // namespace

std::map<std::string, std::uint64_t> ModelFileSystem::Entries() const {
    std::map<std::string, std::uint64_t> m;
    for (const auto& e : entries_) m[e.name] = e.inode;
    return m;
}

bool ModelFileSystem::HasInode(std::uint64_t inode) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.inode == inode; });
}

// A file that was created but not yet written has no entry in the map, so it gets the default
// version.
FileVersion ModelFileSystem::VersionOf(std::uint64_t inode) const {
    const auto found = versions_.find(inode);
    return found == versions_.end() ? FileVersion{} : found->second;
}

void ModelFileSystem::WriteInto(std::uint64_t inode) {
    // The map makes a default version at the first write. Size and both times move together, so
    // comparing any one of them shows the write.
    FileVersion& version = versions_[inode];
    ++version.size;
    ++version.modifiedNs;
    ++version.changedNs;
}

std::uint64_t ModelFileSystem::OtherCreates(const std::string& name) {
    if (Find(name)) return 0;
    const std::uint64_t inode = NewInode();
    entries_.push_back({name, inode});
    WriteInto(inode);
    return inode;
}

std::uint64_t ModelFileSystem::OtherWritesInto(const std::string& name) {
    if (const Entry* e = Find(name)) {
        WriteInto(e->inode);
        return e->inode;
    }
    return OtherCreates(name);
}

std::uint64_t ModelFileSystem::OtherSavesOver(const std::string& name) {
    // The replaced file keeps its entry in versions_, so a Held on the old inode still reads the
    // old version.
    const std::uint64_t inode = NewInode();
    WriteInto(inode);
    if (Entry* e = Find(name)) {
        e->inode = inode;
        // Where case is ignored, the entry found may be spelled differently: saving "/a/X" over
        // "/a/x" leaves one entry, "/a/X".
        e->name = name;
    } else {
        entries_.push_back({name, inode});
    }
    return inode;
}

// The pointer leads into entries_ and holds only until the next push_back or Erase. Where case is
// ignored, the whole path is compared that way, folders included.
ModelFileSystem::Entry* ModelFileSystem::Find(const std::string& name) {
    const QByteArray wanted = QByteArray::fromStdString(name);
    for (auto& e : entries_) {
        const QByteArray n = QByteArray::fromStdString(e.name);
        if (kind_.caseInsensitive
                ? QString::fromUtf8(n).compare(QString::fromUtf8(wanted), Qt::CaseInsensitive) == 0
                : n == wanted)
            return &e;
    }
    return nullptr;
}

// Matching by address removes this one entry. Later entries move down a place, so pointers taken
// from Find before must be looked up again.
void ModelFileSystem::Erase(const Entry* entry) {
    std::erase_if(entries_, [&](const Entry& e) { return &e == entry; });
}

FileIdentity ModelFileSystem::IdentityOf(const std::string& spelling, std::uint64_t inode) const {
    if (!kind_.inodePerSpelling) return {1, inode};
    // The hash remainder stays below the factor, so each inode has a range of its own: inode 1000
    // gives 1000003000 to 1001003002, and inode 1001 starts at 1001003003.
    return {1, inode * 1000003 + std::hash<std::string>{}(spelling) % 1000003};
}

int ModelFileSystem::CheckLength(const std::string& path) const {
    // Only the last component counts, in bytes. Without a "/", rfind gives npos, and npos + 1
    // wraps to 0, so the whole path is measured.
    const std::string name = path.substr(path.rfind('/') + 1);
    return static_cast<long>(name.size()) > nameMax ? ENAMETOOLONG : 0;
}

int ModelFileSystem::Log(const char* what, const QByteArray& path) {
    // The call is recorded before the hook runs, so calls also lists those the hook made fail.
    calls.emplace_back(what);
    return onCall ? onCall(what, Str(path)) : 0;
}

int ModelFileSystem::RenameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (const int forced = Log("noreplace", to)) return forced;
    // A kernel without the call knows nothing more; one with it looks both names up before the file
    // system is asked, so a taken name is EEXIST even where the file system cannot honour the flag.
    if (kind_.noReplaceAnswer == ENOSYS) return ENOSYS;
    // Devices are compared before any lookup, so a missing source on another device answers EXDEV,
    // not ENOENT.
    if (DeviceOf(Str(from)) != DeviceOf(Str(to))) return EXDEV;
    Entry* src = Find(Str(from));
    if (!src) return ENOENT;
    // Where case is ignored this also finds the source itself, so changing only the case of a name
    // answers EEXIST here, while Rename allows it.
    if (Find(Str(to))) return EEXIST;
    if (kind_.noReplaceAnswer != 0) return kind_.noReplaceAnswer;
    if (const int rc = CheckLength(Str(to))) return rc;
    src->name = Str(to);
    return 0;
}

int ModelFileSystem::Rename(const QByteArray& from, const QByteArray& to) {
    if (const int forced = Log("rename", to)) return forced;
    if (DeviceOf(Str(from)) != DeviceOf(Str(to))) return EXDEV;
    Entry* src = Find(Str(from));
    if (!src) return ENOENT;
    const std::uint64_t inode = src->inode;
    if (const int rc = CheckLength(Str(to))) return rc;
    // dst equals src when the name stays the same or changes only in case. Erasing it then would
    // lose the file.
    if (Entry* dst = Find(Str(to)); dst && dst != src) {
        // Two links of one file: POSIX leaves both in place.
        if (dst->inode == inode) return 0;
        Erase(dst);
    }
    // Erase may have moved the source entry, which leaves src pointing at the wrong place, so it
    // is looked up again.
    Find(Str(from))->name = Str(to);
    return 0;
}

int ModelFileSystem::Link(const QByteArray& from, const QByteArray& to) {
    if (const int forced = Log("link", to)) return forced;
    if (DeviceOf(Str(from)) != DeviceOf(Str(to))) return EXDEV;
    // A file system without hard links answers before the names are looked up, even when the
    // source is missing.
    if (kind_.linkAnswer != 0) return kind_.linkAnswer;
    Entry* src = Find(Str(from));
    if (!src) return ENOENT;
    if (Find(Str(to))) return EEXIST;
    if (const int rc = CheckLength(Str(to))) return rc;
    // Both names now share one inode and so one version: a write through either shows in both.
    entries_.push_back({Str(to), src->inode});
    return 0;
}

int ModelFileSystem::Unlink(const QByteArray& path) {
    if (const int forced = Log("unlink", path)) return forced;
    Entry* e = Find(Str(path));
    if (!e) return ENOENT;
    // Only the name goes. The version stays in versions_ for whoever still holds the inode.
    Erase(e);
    return 0;
}

int ModelFileSystem::Identify(const QByteArray& path, FileIdentity& identity, FileVersion* version) {
    if (const int forced = Log("identify", path)) return forced;
    Entry* e = Find(Str(path));
    if (!e) return ENOENT;
    // The identity comes from the spelling asked for, not the stored one, so with inodePerSpelling
    // "/a/x" and "/a/X" differ though they name one entry.
    identity = IdentityOf(Str(path), e->inode);
    if (version) *version = VersionOf(e->inode);
    return 0;
}

// The file stays readable through it after its last name is gone, as an open descriptor does.
class ModelFileSystem::Held : public HeldFile {
  public:
    // It keeps the inode and no name, so renames do not affect it. The file system is held by
    // reference and must outlive it.
    Held(ModelFileSystem& fs, std::uint64_t inode) : fs_(fs), inode_(inode) {}
    int Version(FileVersion& version) override {
        version = fs_.VersionOf(inode_);
        return 0;
    }
    int CopyInto(const QByteArray& to, FileIdentity& copy) override { return fs_.CopyHeld(inode_, to, copy); }
    int OpenElsewhere(bool& open) override {
        open = fs_.openElsewhere;
        return 0;
    }

  private:
    ModelFileSystem& fs_;
    std::uint64_t inode_;
};

int ModelFileSystem::CreateExclusive(const QByteArray& path, FileIdentity& identity, FileVersion& version,
                                     std::unique_ptr<HeldFile>& held) {
    if (const int forced = Log("create", path)) return forced;
    if (Find(Str(path))) return EEXIST;
    if (const int rc = CheckLength(Str(path))) return rc;
    const std::uint64_t inode = NewInode();
    entries_.push_back({Str(path), inode});
    identity = IdentityOf(Str(path), inode);
    version = VersionOf(inode);
    held = std::make_unique<Held>(*this, inode);
    return 0;
}

int ModelFileSystem::CopyHeld(std::uint64_t inode, const QByteArray& to, FileIdentity& copy) {
    // Cleared before anything can fail, so an empty identity tells the caller that no file was
    // made.
    copy = {};
    if (const int forced = Log("copyheld", to)) return forced;
    if (Find(Str(to))) return EEXIST;
    if (const int rc = CheckLength(Str(to))) return rc;
    const std::uint64_t made = NewInode();
    entries_.push_back({Str(to), made});
    copy = IdentityOf(Str(to), made);
    // The new name and its identity are already set, so the caller can find the partial file. It
    // has no version or copiedFrom entry.
    if (copyFailsWith != 0) return copyFailsWith;
    copiedFrom[made] = inode;
    versions_[made] = VersionOf(inode);
    return 0;
}

int ModelFileSystem::ListFolder(const QByteArray& folder, QByteArrayList& names) {
    if (const int forced = Log("list", folder)) return forced;
    names.clear();
    // The folder must end in "/": with "/a/", the entry "/a/x" gives "x" and "/a/d/y" is left out.
    // Case counts here on every kind, and an unknown folder gives an empty list, not an error.
    const std::string prefix = Str(folder);
    for (const auto& e : entries_) {
        if (e.name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = e.name.substr(prefix.size());
        if (rest.find('/') == std::string::npos) names.append(QByteArray::fromStdString(rest));
    }
    return 0;
}

int ModelFileSystem::CopyInto(const QByteArray& from, const QByteArray& to, FileIdentity& source,
                              FileVersion& sourceVersion, FileIdentity& copy) {
    copy = {};
    if (const int forced = Log("copy", to)) return forced;
    Entry* src = Find(Str(from));
    if (!src) return ENOENT;
    const std::uint64_t sourceInode = src->inode;
    // Source identity and version are filled in before the target is checked, so they are set even
    // when the answer is EEXIST.
    source = IdentityOf(Str(from), sourceInode);
    sourceVersion = VersionOf(sourceInode);
    if (Find(Str(to))) return EEXIST;
    if (const int rc = CheckLength(Str(to))) return rc;
    const std::uint64_t inode = NewInode();
    entries_.push_back({Str(to), inode});
    copy = IdentityOf(Str(to), inode);
    if (copyFailsWith != 0) return copyFailsWith;
    copiedFrom[inode] = sourceInode;
    versions_[inode] = sourceVersion;
    return 0;
}

}  // namespace saffrel::test
