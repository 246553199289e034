// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstddef>
#include <cstdint>
#include <span>

#include "mediainfo/basHTMLFile.h"

// Parses the raw input for an HTML title; only a crash or sanitizer report fails the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::as_bytes(std::span<const std::uint8_t>(data, size));
    const QString title = saffrel::ParseHTMLTitle(bytes);
    // The volatile write keeps the size read.
    volatile qsizetype sink = title.size();
    (void)sink;
    return 0;
}
