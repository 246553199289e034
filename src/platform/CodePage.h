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

// The encoding of the 8-bit texts the readers meet (tags without an encoding of their own, pages
// without a declared charset). Auto decides text by text among the four others.
enum class TextEncoding { Cp932, Auto, Cp1252, Utf8, EucJp };

// The names of the settings file and the command line: "cp932", "auto", "cp1252", "utf-8", "euc-jp".
QString TextEncodingName(TextEncoding encoding);
std::optional<TextEncoding> TextEncodingFromName(const QString& name);

// What Auto takes the bytes for: UTF-8 when they are valid UTF-8 and hold a multibyte sequence;
// otherwise whichever of code page 932, EUC-JP and Windows-1252 reads them most plausibly (ASCII and
// ties give code page 932, the encoding this program has always read). Never returns Auto.
TextEncoding DetectTextEncoding(std::span<const std::byte> bytes);

// 8-bit text in the encoding given; Cp932 is DecodeCp932.
QString DecodeText(std::span<const std::byte> bytes, TextEncoding encoding);

// The text in one of the four concrete encodings; nullopt when it holds a character the encoding
// lacks (or for Auto). For writers and for building fixtures.
std::optional<QByteArray> EncodeText(const QString& text, TextEncoding encoding);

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
