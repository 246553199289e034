// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the ID3 readers: as the start of a file (ID3v2), as its last 128 bytes
// (ID3v1), and straight to the frame-text decoder with every encoding and version. The same bytes
// are also read back as a file, through the windowed reads, and must give the same records. A walk
// that shows every frame to a visitor must give the record of the plain walk.

#include "mediainfo/basID3TAGControl.h"

#include "mediainfo/ExtraMediaFields.h"

#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

bool Same(const saffrel::ID3v2Tag& a, const saffrel::ID3v2Tag& b) {
    return a.MajorVersion == b.MajorVersion && a.Revision == b.Revision &&
           a.Unsynchronised == b.Unsynchronised && a.HasExtendedHeader == b.HasExtendedHeader &&
           a.Experimental == b.Experimental && a.HasCRC == b.HasCRC && a.TagSize == b.TagSize &&
           a.CRC == b.CRC && a.ContentGroup == b.ContentGroup && a.Title == b.Title &&
           a.Subtitle == b.Subtitle && a.Artist == b.Artist && a.Band == b.Band &&
           a.Conductor == b.Conductor && a.Remixer == b.Remixer && a.Album == b.Album && a.Year == b.Year &&
           a.CommentDescription == b.CommentDescription && a.Comment == b.Comment && a.Track == b.Track &&
           a.Genre == b.Genre;
}

bool Same(const saffrel::ID3v1Tag& a, const saffrel::ID3v1Tag& b) {
    return a.HasTrack == b.HasTrack && a.Title == b.Title && a.Artist == b.Artist && a.Album == b.Album &&
           a.Year == b.Year && a.Comment == b.Comment && a.Track == b.Track && a.Genre == b.Genre;
}

// One anonymous in-memory file for the whole run, rewritten for every input.
int ScratchFile() {
    static const int fd = memfd_create("fuzz_id3", MFD_CLOEXEC);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    const saffrel::ID3v2Tag v2 = saffrel::ParseID3v2Tag(bytes);
    const saffrel::ID3v2Tag visited = saffrel::ParseID3v2Tag(
        bytes, [&](std::span<const std::byte> id, std::span<const std::byte> data, std::uint8_t version) {
            if ((id.size() != 3 && id.size() != 4) || data.size() > saffrel::kLargestReadFrame ||
                version != v2.MajorVersion)
                std::abort();
        });
    if (!Same(visited, v2)) std::abort();
    const std::span<const std::byte> trailer = bytes.last(std::min<std::size_t>(size, 128));
    const saffrel::ID3v1Tag v1 = saffrel::ParseID3v1Tag(trailer);

    // Frame data never exceeds kLargestReadFrame bytes, so longer inputs add nothing here.
    const auto frame = bytes.first(std::min(size, saffrel::kLargestReadFrame));
    for (int encoding = saffrel::kEncodingFromData; encoding <= 4; ++encoding) {
        for (std::uint8_t version : {std::uint8_t{3}, std::uint8_t{4}}) {
            std::size_t index = 0;
            while (index < frame.size()) {
                const std::size_t before = index;
                (void)saffrel::DecodeFrameText(frame, index, encoding, version);
                if (index <= before) break;
            }
        }
    }

    const int fd = ScratchFile();
    if (fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == static_cast<ssize_t>(size)) {
        const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
        if (!Same(saffrel::ReadID3v2Tag(path), v2)) std::abort();
        if (size >= 128 && !Same(saffrel::ReadID3v1Tag(path), v1)) std::abort();
        const bool v2Mark = size >= 3 && std::equal(data, data + 3, "ID3");
        const bool v1Mark = size >= 128 && std::equal(data + size - 128, data + size - 125, "TAG");
        const saffrel::ID3TagKind expected = v2Mark   ? saffrel::ID3TagKind::V2
                                             : v1Mark ? saffrel::ID3TagKind::V1
                                                      : saffrel::ID3TagKind::None;
        if (saffrel::DetectID3Tag(path) != expected) std::abort();
        const saffrel::ExtraMediaFields extra = saffrel::ReadExtraMediaFields(path, QStringLiteral("MP3"));
        if (extra.Track < 0 || extra.Disc < 0) std::abort();
        if (expected == saffrel::ID3TagKind::V2 && extra.Album != v2.Album.left(extra.Album.size()))
            std::abort();
    }
    return 0;
}
