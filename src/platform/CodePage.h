// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>
#include <span>

namespace saffrel {

// Text from the bytes that media and document files carry. None of these throws or cuts a text short:
// a byte sequence that the encoding does not define, or that the input ends in the middle of, becomes
// one U+FFFD and decoding goes on after it.

// Microsoft code page 932 (Shift-JIS with the NEC and IBM extensions), the "ANSI" text of the files
// this program reads.
QString DecodeCp932(std::span<const std::byte> bytes);

// The reverse, for the few places that must write code-page text (and for building fixtures).
// Characters that code page 932 cannot hold become "?".
QByteArray EncodeCp932(const QString& text);

// UTF-16 in the byte order given, unless the bytes start with a byte-order mark, which then decides
// the order and is dropped. A lone byte at the end becomes U+FFFD.
QString DecodeUtf16(std::span<const std::byte> bytes, bool bigEndian);

// UTF-8; a leading byte-order mark is dropped.
QString DecodeUtf8(std::span<const std::byte> bytes);

// Any encoding that the system converter knows by name (IANA names such as "EUC-JP", "ISO-2022-JP",
// "windows-1252"); nullopt when the name is unknown.
std::optional<QString> DecodeWithCharset(std::span<const std::byte> bytes, const QByteArray& ianaName);

}  // namespace saffrel
