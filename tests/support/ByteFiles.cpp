// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteFiles.h"

#include <gtest/gtest.h>
#include <QFile>

namespace saffrel::test {

// Byte-vector helpers for building test files. Some return a new vector, while the two Put
// functions append to the caller's, so a fixture grows in the order of the calls and can then go
// to WriteFile.
Bytes B(std::string_view text) {
    Bytes out(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<std::byte>(text[i]);
    return out;
}

Bytes Hex(std::initializer_list<unsigned> values) {
    Bytes out;
    out.reserve(values.size());
    for (unsigned v : values) out.push_back(static_cast<std::byte>(v & 0xFFu));
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes Repeat(std::byte value, std::size_t count) { return Bytes(count, value); }

void PutBigEndian(Bytes& out, std::uint64_t value, int width) {
    // The highest byte goes first: 0x1234 with width 2 starts at shift 8, appending 0x12 and then
    // 0x34. Width may be at most 8, as a 64-bit value must not be shifted by 64.
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::byte>((value >> shift) & 0xFFu));
}

void PutLittleEndian(Bytes& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFFu));
}

void WriteFile(const QString& path, std::span<const std::byte> bytes) {
    QFile file(path);
    // A failed ASSERT leaves only this function; the caller runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    const auto written =
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    ASSERT_EQ(written, static_cast<qint64>(bytes.size()));
}

}  // namespace saffrel::test
