// Feeds arbitrary bytes to the ID3 readers: as the start of a file (ID3v2), as its last 128 bytes
// (ID3v1), and straight to the frame-text decoder with every encoding and version.

#include "mediainfo/basID3TAGControl.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    (void)saffrel::ParseID3v2Tag(bytes);
    (void)saffrel::ParseID3v1Tag(bytes.last(std::min<std::size_t>(size, 128)));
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
    return 0;
}
