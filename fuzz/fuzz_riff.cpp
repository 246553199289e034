#include <cstddef>
#include <cstdint>
#include <span>

#include "mediainfo/basRIFFInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::as_bytes(std::span<const std::uint8_t>(data, size));
    const saffrel::RIFFInfo info = saffrel::ParseRIFFInfo(bytes);
    // Touch every text so that a broken string would be noticed here and not later.
    volatile qsizetype sink =
        info.Title.size() + info.Artist.size() + info.Album.size() + info.Date.size() + info.Comment.size();
    (void)sink;
    return 0;
}
