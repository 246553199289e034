// SPDX-License-Identifier: GPL-3.0-or-later
#include "RiffBuilder.h"

namespace saffrel::test {

// Builds RIFF files from nested chunks, with RiffChunk writing each one. RiffList joins finished
// children behind its type and wraps them again, so an outer size includes the children's headers
// and pad bytes.
Bytes RiffChunk(std::string_view id, const Bytes& data, std::optional<std::uint32_t> declaredSize, bool pad) {
    Bytes out = B(id.substr(0, 4));
    // Fills a short id with spaces: "fmt" becomes "fmt ".
    out.resize(4, std::byte{' '});
    PutLittleEndian(out, declaredSize.value_or(static_cast<std::uint32_t>(data.size())), 4);
    out.insert(out.end(), data.begin(), data.end());
    // The pad follows the real length and is not counted in the size field: 7 data bytes give size
    // 7 and 16 bytes in all.
    if (pad && data.size() % 2 == 1) out.push_back(std::byte{0});
    return out;
}

Bytes RiffList(std::string_view id, std::string_view type, const std::vector<Bytes>& children) {
    Bytes data = B(type);
    for (const Bytes& child : children) data.insert(data.end(), child.begin(), child.end());
    return RiffChunk(id, data);
}

Bytes InfoText(std::string_view id, const Bytes& text) {
    Bytes data = text;
    data.push_back(std::byte{0});
    return RiffChunk(id, data);
}

Bytes Rmp3File(const std::vector<Bytes>& infoChunks) {
    const Bytes audio = Hex({0xFF, 0xFB, 0x90, 0x64, 0x00, 0x00, 0x00});
    return RiffList("RIFF", "RMP3", {RiffChunk("data", audio), RiffList("LIST", "INFO", infoChunks)});
}

}  // namespace saffrel::test
