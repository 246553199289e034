// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "support/QStringPrinter.h"

namespace saffrel::test {

using Bytes = std::vector<std::byte>;

// The bytes of an ASCII (or already encoded) literal, without a terminating NUL.
Bytes B(std::string_view text);
// Bytes from numbers, for the encoded texts and odd header values of fixtures.
Bytes Hex(std::initializer_list<unsigned> values);
Bytes Cat(std::initializer_list<Bytes> parts);
Bytes Repeat(std::byte value, std::size_t count);

void PutBigEndian(Bytes& out, std::uint64_t value, int width);
void PutLittleEndian(Bytes& out, std::uint64_t value, int width);

// Writes bytes to path (creating or truncating the file); fails the current test when it cannot.
void WriteFile(const QString& path, std::span<const std::byte> bytes);

}  // namespace saffrel::test
