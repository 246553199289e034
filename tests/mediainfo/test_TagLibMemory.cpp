// SPDX-License-Identifier: GPL-3.0-or-later
// What one TagLib reading of a small hostile file costs on the heap. Every allocation of this
// program, TagLib's included, goes through the operators below, which keep the live total and its
// peak.

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "mediainfo/TagLibInfo.h"
#include "support/AudioFileBuilder.h"
#include "support/ByteFiles.h"

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* Counted(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    const std::size_t now = liveBytes += malloc_usable_size(p);
    std::size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void Uncounted(void* p) {
    if (!p) return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Counted(size); }
void* operator new[](std::size_t size) { return Counted(size); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncounted(p); }

namespace saffrel {
namespace {

using test::Bytes;
using test::PutBE;
using test::PutLE;

// The peak of the heap above what was live before, during one reading of the bytes.
std::size_t PeakOfReading(const Bytes& bytes) {
    const std::size_t before = liveBytes.load();
    peakBytes = before;
    (void)ParseTagLibDetails(bytes, QStringLiteral("WMA"), true);
    return peakBytes.load() - before;
}

void PutGuid(Bytes& out, std::uint32_t a, std::uint16_t b, std::uint16_t c, std::uint64_t d) {
    PutLE(out, a, 4);
    PutLE(out, b, 2);
    PutLE(out, c, 2);
    PutBE(out, d, 8);
}

// An ASF header of one object that holds a count of records and no record.
Bytes HeaderPromising(std::uint16_t count, bool metadata) {
    Bytes object;
    if (metadata) {
        // The header extension, and the metadata library object inside it.
        PutGuid(object, 0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE300C00C205365ULL);
        PutLE(object, 24 + 22 + 26, 8);
        PutGuid(object, 0xABD3D211, 0xA9BA, 0x11CF, 0x8EE600C00C205365ULL);
        PutLE(object, 6, 2);
        PutLE(object, 26, 4);
        PutGuid(object, 0x44231C94, 0x9498, 0x49D1, 0xA1411D134E457054ULL);
    } else {
        PutGuid(object, 0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850ULL);
    }
    PutLE(object, 26, 8);
    PutLE(object, count, 2);
    Bytes out;
    PutGuid(out, 0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6CULL);
    PutLE(out, 30 + object.size(), 8);
    PutLE(out, 1, 4);
    PutLE(out, 0x0201, 2);
    out.insert(out.end(), object.begin(), object.end());
    return out;
}

TEST(TagLibMemory, AttributeCountsCostNoMoreThanTheBytesThatHoldThem) {
    // A tag of this size holds a few dozen attributes; a reading of it must stay in a few
    // megabytes, not in the tens that 65,535 promised attributes would take.
    constexpr std::size_t kBound = std::size_t{4} * 1024 * 1024;
    for (const bool metadata : {false, true}) {
        const Bytes lying = HeaderPromising(0xFFFF, metadata);
        EXPECT_LT(PeakOfReading(lying), kBound) << (metadata ? "metadata library" : "extended content");
    }
}

}  // namespace
}  // namespace saffrel
