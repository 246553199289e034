// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileFingerprint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <vector>

namespace saffrel {

namespace {

// FAT-family file systems keep modification times in steps of up to two seconds.
constexpr std::int64_t kCoarsestTimeNs = 2'000'000'000;

// bits must lie in 1 to 63, since 0 would shift right by the full 64, which is undefined.
std::uint64_t Rotate(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

// Hashes up to the first kHeadBytes of a regular file. On false the hash is left untouched; a
// symbolic link fails already at the open because of O_NOFOLLOW.
bool ReadHead(const QString& path, std::uint64_t& hash) {
    // Non-blocking: a FIFO put under the name must not hold the program up.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Checked on the open descriptor, so the test applies to the very file that is read, even if
    // the name is replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        // Allocated once per thread and reused by later calls.
        thread_local std::vector<char> buffer(FileFingerprint::kHeadBytes);
        std::int64_t got = 0;
        while (got < FileFingerprint::kHeadBytes) {
            const ssize_t n =
                ::read(fd, buffer.data() + got, static_cast<size_t>(FileFingerprint::kHeadBytes - got));
            // A read may be interrupted or return fewer bytes than asked, so the loop goes on from
            // got until the head is full or the file ends.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            got += n;
        }
        if (ok) hash = HeadHash(buffer.data(), got);
    }
    ::close(fd);
    return ok;
}

}  // namespace

// Fingerprints are compared with recorded ones, so a change to the constants, the steps or
// kHeadBytes would make unchanged files look different.
std::uint64_t HeadHash(const char* data, std::int64_t size) {
    // Eight bytes a step, each multiplied into the state by odd constants: fast enough that reading
    // the bytes is the whole cost.
    constexpr std::uint64_t kA = 0x9E3779B97F4A7C15ull;
    constexpr std::uint64_t kB = 0xC2B2AE3D27D4EB4Full;
    // The size is mixed in because the tail is padded with zeros: one zero byte and two zero bytes
    // would otherwise hash alike.
    std::uint64_t h = kA ^ static_cast<std::uint64_t>(size);
    std::int64_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        // Copied rather than cast, as data need not be aligned for a 64-bit read.
        std::memcpy(&word, data + i, 8);
        h = Rotate(h ^ (word * kB), 29) * kA;
    }
    // The 0 to 7 bytes left over: for size 11, i stops at 8 and three bytes fill the low 24 bits.
    // The cast to unsigned char keeps bytes above 127 from setting the higher bits too.
    std::uint64_t tail = 0;
    for (std::int64_t k = 0; i + k < size; ++k)
        tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(data[i + k])) << (8 * k);
    h = Rotate(h ^ (tail * kB), 29) * kA;
    h ^= h >> 32;
    h *= kB;
    h ^= h >> 29;
    return h;
}

FileFingerprint TakeFingerprint(FileSystemOps& fs, const QString& path) {
    FileFingerprint print;
    FileIdentity identity;
    FileVersion version;
    // An empty path or a failed look-up returns the default print, whose known is false.
    if (path.isEmpty() || fs.Identify(QFile::encodeName(path), identity, &version) != 0) return print;
    print.known = true;
    print.device = identity.device;
    print.inode = identity.inode;
    print.size = version.size;
    print.modifiedNs = version.modifiedNs;
    // Without a readable head the print still counts as known, and the comparison decides how much
    // that matters.
    print.hasHead = ReadHead(path, print.head);
    return print;
}

Sameness CompareFingerprints(const FileFingerprint& recorded, const FileFingerprint& now) {
    if (!recorded.known) return Sameness::Unknown;
    // A recorded file that is now gone is Different; Unknown is kept for a missing record.
    if (!now.known || recorded.size != now.size) return Sameness::Different;
    // On the same inode the times must match exactly, but a head missing on either side does not
    // count against it.
    if (recorded.device == now.device && recorded.inode == now.inode)
        return recorded.modifiedNs == now.modifiedNs &&
                       (!recorded.hasHead || !now.hasHead || recorded.head == now.head)
                   ? Sameness::Same
                   : Sameness::Different;
    const std::int64_t apart = recorded.modifiedNs - now.modifiedNs;
    // Times 1.3 s apart still agree, while exactly 2 s apart do not.
    const bool sameTime = apart < kCoarsestTimeNs && apart > -kCoarsestTimeNs;
    // With another inode the head is the main evidence, so both sides must have one.
    return sameTime && recorded.hasHead && now.hasHead && recorded.head == now.head ? Sameness::Same
                                                                                    : Sameness::Different;
}

}  // namespace saffrel
