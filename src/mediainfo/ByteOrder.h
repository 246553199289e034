// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace saffrel {

// Numbers and tags at a place in bytes that are known to be there.
inline std::uint32_t BigEndian32(std::span<const std::byte> b, std::size_t at = 0) {
    // Each byte is widened to 32 bits before its shift, so a top byte of 0x80 or more lands in bit
    // 31 without passing through a signed int. The bytes 00 00 01 02 give 258. The caller must
    // have made sure that at + 3 is inside b.
    return (std::to_integer<std::uint32_t>(b[at]) << 24) | (std::to_integer<std::uint32_t>(b[at + 1]) << 16) |
           (std::to_integer<std::uint32_t>(b[at + 2]) << 8) | std::to_integer<std::uint32_t>(b[at + 3]);
}
inline std::uint32_t LittleEndian32(std::span<const std::byte> b, std::size_t at = 0) {
    return (std::to_integer<std::uint32_t>(b[at + 3]) << 24) |
           (std::to_integer<std::uint32_t>(b[at + 2]) << 16) |
           (std::to_integer<std::uint32_t>(b[at + 1]) << 8) | std::to_integer<std::uint32_t>(b[at]);
}
inline std::uint16_t LittleEndian16(std::span<const std::byte> b, std::size_t at = 0) {
    // The shift and the OR work in unsigned int, hence the cast back to 16 bits. The bytes 34 12
    // give 0x1234.
    return static_cast<std::uint16_t>((std::to_integer<unsigned>(b[at + 1]) << 8) |
                                      std::to_integer<unsigned>(b[at]));
}
inline std::uint16_t BigEndian16(std::span<const std::byte> b, std::size_t at = 0) {
    return static_cast<std::uint16_t>((std::to_integer<unsigned>(b[at]) << 8) |
                                      std::to_integer<unsigned>(b[at + 1]));
}
// The array type takes four-character literals only; their closing zero is not compared.
inline bool HasTag(std::span<const std::byte> b, std::size_t at, const char (&tag)[5]) {
    // Too few bytes count as no match, so this bound needs no check by the caller, unlike the
    // number readers above.
    if (b.size() < at + 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (b[at + i] != static_cast<std::byte>(tag[i])) return false;
    return true;
}

}  // namespace saffrel
