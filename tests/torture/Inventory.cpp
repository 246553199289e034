// SPDX-License-Identifier: GPL-3.0-or-later
#include "Inventory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <map>
#include <set>

namespace saffrel::torture {

namespace {

using Counts = std::map<QByteArray, long>;

// One inventory file read back. Entries that are not regular files share a single key in contents,
// and read tells an inventory that could not be opened from that of an empty folder.
struct Inventory {
    Counts contents;  // SHA-256 → how many entries hold it
    long entries = 0;
    long stranded = 0;  // left under a temporary name of the rename or the move
    long kept = 0;      // another program's file kept beside the name the rename took
    bool read = false;
};

Inventory ReadInventory(const QString& path) {
    Inventory inventory;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return inventory;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        // The first space ends the hash, which holds none itself, so spaces in a name survive:
        // "ab12 my song.mp3" gives "ab12" and "my song.mp3".
        const qsizetype space = line.indexOf(' ');
        const QByteArray sha = line.left(space);
        const QByteArray name = line.mid(space + 1);
        ++inventory.contents[sha];
        ++inventory.entries;
        // These names are counted in contents and entries as well; the two extra counters only
        // feed the printed figures.
        if (name.contains(".saffrel-tmp-") || name.contains(".saffrel-move-")) ++inventory.stranded;
        if (name.contains(".saffrel-kept-") || name.contains(".saffrel-aside-")) ++inventory.kept;
    }
    inventory.read = true;
    return inventory;
}

// What is in a but not in b, counting each content as often as it occurs.
long Surplus(const Counts& a, const Counts& b) {
    // Each content is cut off at zero so that an excess of one cannot hide a shortage of another.
    // With a = {A:2, B:1} and b = {A:1, B:3} the result is 1 + 0 = 1, not -1.
    long surplus = 0;
    for (const auto& [sha, n] : a) {
        const auto it = b.find(sha);
        surplus += std::max(0L, n - (it == b.end() ? 0 : it->second));
    }
    return surplus;
}

}  // namespace

QString WriteInventory(const QString& folder, const QString& outPath) {
    QDir dir(folder);
    // Hidden entries must be listed, or a file left under a name that starts with a dot would be
    // missing from the count.
    QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QByteArray out;
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        QFile f(path);
        QByteArray sha = "not-a-regular-file";
        // isFile follows links, so the second test is needed to keep a link from being counted as
        // another copy of its target.
        if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink()) {
            if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read ") + path;
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(&f);
            sha = hash.result().toHex();
        }
        out += sha + ' ' + QFile::encodeName(name) + '\n';
    }
    QFile o(outPath);
    if (!o.open(QIODevice::WriteOnly | QIODevice::Truncate) || o.write(out) != out.size())
        return QStringLiteral("cannot write ") + outPath;
    return {};
}

// Compares contents by hash and count and ignores names, since renaming changes those. The
// expected state is the inventory before, plus what the log says was created, minus what it says
// was removed.
bool Verify(const QString& beforePath, const QString& logPath, const QString& afterPath) {
    const Inventory before = ReadInventory(beforePath);
    const Inventory after = ReadInventory(afterPath);
    QFile logFile(logPath);
    if (!before.read || !after.read || !logFile.open(QIODevice::ReadOnly)) {
        std::printf("result: FAILED (cannot read the inventories or the log)\n");
        return false;
    }
    Counts created, removed;
    std::set<QByteArray> theirs;
    long creates = 0, deletes = 0, replaces = 0, lost = 0, foreign = 0, displaced = 0;
    for (const QByteArray& line : logFile.readAll().split('\n')) {
        // Splitting an empty line still gives one empty item, so f[0] exists for the end of the
        // log and matches no branch.
        const QList<QByteArray> f = line.split('\t');
        if ((f[0] == "create" || f[0] == "save") && f.size() == 3) {
            ++creates;
            ++created[f[2]];
            theirs.insert(f[2]);
        } else if (f[0] == "delete" && f.size() == 3) {
            ++deletes;
            ++removed[f[2]];
            // The order of the log matters here: a removed hash must have been created by an
            // earlier line, otherwise the other program took away a file that it had not made.
            foreign += theirs.count(f[2]) ? 0 : 1;
        } else if (f[0] == "replace" && f.size() == 4) {
            ++replaces;
            ++removed[f[2]];
            ++created[f[3]];
            foreign += theirs.count(f[2]) ? 0 : 1;
            theirs.insert(f[3]);
        } else if (f[0] == "displaced" && f.size() == 3) {
            // No count changes, because the displaced content must still exist under some other
            // name and so stays expected.
            ++displaced;
        } else if (f[0] == "lost") {
            ++lost;
        }
    }
    // For example, before = {A:1} with a log that creates B and then replaces B by C gives {A:1,
    // B:0, C:1}, which is two entries.
    Counts expected = before.contents;
    for (const auto& [sha, n] : created) expected[sha] += n;
    for (const auto& [sha, n] : removed) expected[sha] -= n;
    // A count falls to -1 when the log removes a content that was never there. If the folder lacks
    // it too, neither surplus shows it, but this sum is then one too low and the comparison of
    // entries fails.
    long expectedEntries = 0;
    for (const auto& [sha, n] : expected) expectedEntries += n;

    long duplicates = 0;
    // A content held by three files adds 2. Any repeat at the start fails the run, even if the
    // later counts agree.
    for (const auto& [sha, n] : before.contents) duplicates += n - 1;
    const long missing = Surplus(expected, after.contents);
    const long extra = Surplus(after.contents, expected);
    std::printf("files before: %ld (every content its own: %s)\n", before.entries,
                duplicates == 0 ? "yes" : "no");
    std::printf(
        "other program: %ld created, %ld deleted, %ld replaced, %ld found under a name of its own "
        "another file\n",
        creates, deletes, replaces, displaced);
    std::printf("files after: %ld (expected %ld)\n", after.entries, expectedEntries);
    std::printf(
        "contents missing: %ld, extra: %ld, removed by the other program but not its own: %ld, "
        "its files gone: %ld\n",
        missing, extra, foreign, lost);
    std::printf("files left under a temporary name (reported as such): %ld\n", after.stranded);
    std::printf("other program's files kept beside a name the rename took: %ld\n", after.kept);
    // Stranded, kept and displaced files do not fail the run, as their contents are still in the
    // folder and counted.
    const bool ok = duplicates == 0 && missing == 0 && extra == 0 && foreign == 0 && lost == 0 &&
                    after.entries == expectedEntries;
    std::printf("result: %s\n", ok ? "OK" : "FAILED");
    return ok;
}

}  // namespace saffrel::torture
