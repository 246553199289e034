// SPDX-License-Identifier: GPL-3.0-or-later
#include "Interferer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <map>
#include <vector>

namespace saffrel::torture {

namespace {

// The most files of its own it keeps at once, so that it goes on deleting and replacing.
constexpr size_t kOwnedAtMost = 400;

QByteArray Sha(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Makes path exclusively with these bytes; false when the name is taken or the write fails.
bool CreateNew(const QByteArray& path, const QByteArray& bytes) {
    // O_EXCL makes the check for a free name and the creation one step, so no other process can
    // slip in between.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

// Saves bytes into path the way most programs save, opening the name with O_CREAT and truncating
// it; but only where the name was free or held an empty file (a placeholder of the renamer's, say),
// so that this program itself never destroys what another one wrote.
bool SaveInto(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    bool written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
                   ::ftruncate(fd, 0) == 0 &&
                   ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    written = ::close(fd) == 0 && written;
    return written;
}

// Rewrites a file in place as a tag editor does: O_TRUNC on the name, then the new bytes.
bool RewriteInPlace(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

bool ReadWhole(const QByteArray& path, QByteArray& bytes) {
    QFile f(QFile::decodeName(path));
    if (!f.open(QIODevice::ReadOnly)) return false;
    bytes = f.readAll();
    return true;
}

class Interferer {
  public:
    Interferer(const QByteArray& folder, const std::vector<QByteArray>& pool, unsigned seed)
        : folder_(folder), pool_(pool), random_(seed) {}

    void Step() {
        const unsigned roll = random_.bounded(100u);
        if (owned_.empty() || (owned_.size() < kOwnedAtMost && roll < 50))
            roll % 2 ? Create() : Save();
        else if (roll < 70)
            Delete();
        else if (roll < 85)
            Replace();
        else
            Rewrite();
    }
    const QByteArray& Log() const { return log_; }

  private:
    QByteArray NewContent() {
        QByteArray bytes = "interfering file " + QByteArray::number(++made_) + ' ';
        for (int k = 0; k < 48; ++k) bytes += static_cast<char>(random_.bounded(256));
        return bytes;
    }
    QByteArray PickOwned() {
        auto it = owned_.begin();
        std::advance(it, random_.bounded(static_cast<quint32>(owned_.size())));
        return it->first;
    }
    void Create() {
        const QByteArray& name = pool_[random_.bounded(static_cast<quint32>(pool_.size()))];
        if (owned_.count(name)) return;
        const QByteArray bytes = NewContent();
        if (!CreateNew(folder_ + name, bytes)) return;
        owned_[name] = Sha(bytes);
        log_ += "create\t" + name + '\t' + owned_[name] + '\n';
    }
    // A save into a name of the pool, where it finds the name free or an empty file there.
    void Save() {
        const QByteArray& name = pool_[random_.bounded(static_cast<quint32>(pool_.size()))];
        if (owned_.count(name)) return;
        const QByteArray bytes = NewContent();
        if (!SaveInto(folder_ + name, bytes)) return;
        owned_[name] = Sha(bytes);
        log_ += "save\t" + name + '\t' + owned_[name] + '\n';
    }
    // Whether the name still holds what this program last wrote there. A file that the renamer had
    // to keep elsewhere (it saved into the renamer's placeholder) is no longer its business under
    // that name: a careful program looks before it deletes or overwrites.
    bool StillOwn(const QByteArray& name, QByteArray& bytes) {
        if (!ReadWhole(folder_ + name, bytes)) {
            log_ += "lost\t" + name + '\n';
            owned_.erase(name);
            return false;
        }
        if (Sha(bytes) == owned_[name]) return true;
        log_ += "displaced\t" + name + '\t' + owned_[name] + '\n';
        owned_.erase(name);
        return false;
    }
    void Delete() {
        const QByteArray name = PickOwned();
        QByteArray bytes;
        if (!StillOwn(name, bytes)) return;
        owned_.erase(name);
        if (::unlink(QByteArray(folder_ + name).constData()) != 0) {
            log_ += "lost\t" + name + '\n';
            return;
        }
        log_ += "delete\t" + name + '\t' + Sha(bytes) + '\n';
    }
    void Rewrite() {
        const QByteArray name = PickOwned();
        QByteArray old;
        if (!StillOwn(name, old)) return;
        const QByteArray bytes = NewContent();
        if (!RewriteInPlace(folder_ + name, bytes)) {
            owned_.erase(name);
            log_ += "lost\t" + name + '\n';
            return;
        }
        owned_[name] = Sha(bytes);
        log_ += "replace\t" + name + '\t' + Sha(old) + '\t' + owned_[name] + '\n';
    }
    void Replace() {
        const QByteArray name = PickOwned();
        const QByteArray temporary = folder_ + ".interfering-" + QByteArray::number(++made_);
        const QByteArray bytes = NewContent();
        QByteArray old;
        if (!StillOwn(name, old)) return;
        if (!CreateNew(temporary, bytes)) return;
        if (::rename(temporary.constData(), QByteArray(folder_ + name).constData()) != 0) {
            ::unlink(temporary.constData());
            return;
        }
        owned_[name] = Sha(bytes);
        log_ += "replace\t" + name + '\t' + Sha(old) + '\t' + owned_[name] + '\n';
    }

    QByteArray folder_;
    std::vector<QByteArray> pool_;
    QRandomGenerator random_;
    std::map<QByteArray, QByteArray> owned_;
    QByteArray log_;
    int made_ = 0;
};

}  // namespace

QString RunInterferer(const QString& folder, const QString& poolPath, const QString& logPath, unsigned seed,
                      const std::atomic<bool>& stop) {
    QFile poolFile(poolPath);
    if (!poolFile.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read ") + poolPath;
    std::vector<QByteArray> pool;
    // The list is UTF-8, the names on disk are in the system's file name encoding. The empty piece
    // after the last line end is dropped.
    for (const QByteArray& line : poolFile.readAll().split('\n'))
        if (!line.isEmpty()) pool.push_back(QFile::encodeName(QString::fromUtf8(line)));
    // Create draws an index below the pool's size, so there must be at least one name.
    if (pool.empty()) return QStringLiteral("the pool is empty");

    Interferer interferer(QFile::encodeName(folder) + '/', pool, seed);
    while (!stop.load()) interferer.Step();

    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        log.write(interferer.Log()) != interferer.Log().size())
        return QStringLiteral("cannot write ") + logPath;
    return {};
}

}  // namespace saffrel::torture
