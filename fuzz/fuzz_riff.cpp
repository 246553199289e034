// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "mediainfo/basRIFFInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::as_bytes(std::span<const std::uint8_t>(data, size));
    const saffrel::RIFFInfo info = saffrel::ParseRIFFInfo(bytes);
    // Touch every text so that a broken string would be noticed here and not later.
    volatile qsizetype sink =
        info.Title.size() + info.Artist.size() + info.Album.size() + info.Date.size() + info.Comment.size();
    (void)sink;
    // The further texts each look from the start of the INFO list, so where both searches find the
    // first INAM they agree; a chunk past the file's end empties either side on its own.
    static constexpr std::array<saffrel::RIFFChunkId, 3> kIds{
        {{'I', 'T', 'R', 'K'}, {'I', 'P', 'R', 'T'}, {'I', 'N', 'A', 'M'}}};
    const std::vector<QString> texts = saffrel::ParseRIFFInfoTexts(bytes, kIds);
    if (texts.size() != kIds.size() ||
        (!info.Title.isEmpty() && !texts[2].isEmpty() && texts[2] != info.Title))
        std::abort();
    return 0;
}
