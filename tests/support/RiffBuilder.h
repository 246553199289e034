// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ByteFiles.h"

namespace saffrel::test {

// One RIFF chunk: id, little-endian size, data and the pad byte of an odd size. declaredSize writes
// another size than the data has, for files that lie about their chunks.
Bytes RiffChunk(std::string_view id, const Bytes& data, std::optional<std::uint32_t> declaredSize = {},
                bool pad = true);

// A "RIFF" or "LIST" chunk of the given form or list type holding the children in order.
Bytes RiffList(std::string_view id, std::string_view type, const std::vector<Bytes>& children);

// An INFO text chunk as writers make them: the text, a terminating NUL, and the pad byte when needed.
Bytes InfoText(std::string_view id, const Bytes& text);

// A whole "RMP3" file: a small "data" chunk of fake audio, then LIST "INFO" with the given chunks.
Bytes Rmp3File(const std::vector<Bytes>& infoChunks);

}  // namespace saffrel::test
