// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace saffrel::test {

using Bytes = std::vector<std::byte>;

// Encoded texts for frame data and trailers.
Bytes Ascii(std::string_view text);
Bytes Cp932(const QString& text);
Bytes Utf8(const QString& text);
// UTF-16 units in the order given, with the matching byte-order mark in front when bom is set.
Bytes Utf16(const QString& text, bool bigEndian, bool bom);
Bytes Join(std::initializer_list<Bytes> parts);

// 28-bit synchsafe number in four bytes (seven bits per byte).
Bytes Synchsafe(std::uint32_t value);
// The FF 00 scheme: a 00 after every FF, which every reader undoes the same way.
Bytes Unsynchronise(const Bytes& data);

// Text frame data: encoding byte, text, and (unless terminate is false) the encoding's terminator.
Bytes TextData(std::uint8_t encoding, const Bytes& text, bool terminate = true);
// Comment frame data: encoding, language, description with its terminator, the comment.
Bytes CommentData(std::uint8_t encoding, const Bytes& description, const Bytes& comment);

// An ID3v2 tag of version 2.2, 2.3 or 2.4, frames in the order added. Frame data is written as
// given: extra bytes that frame flags announce (group, encryption, data length) belong in it.
class Id3v2Builder {
  public:
    explicit Id3v2Builder(std::uint8_t majorVersion) : major_(majorVersion) {}

    Id3v2Builder& Frame(std::string_view id, const Bytes& data, std::uint8_t formatFlags = 0,
                        std::uint8_t statusFlags = 0);
    Id3v2Builder& Text(std::string_view id, std::uint8_t encoding, const Bytes& text) {
        return Frame(id, TextData(encoding, text));
    }
    // A frame whose size field holds this number instead of the data's length.
    Id3v2Builder& FrameWithSize(std::string_view id, const Bytes& data, std::uint32_t declaredSize,
                                std::uint8_t formatFlags = 0);
    // Bytes placed after the header as they are (an extended header, or garbage).
    Id3v2Builder& ExtendedHeader(const Bytes& bytes);
    Id3v2Builder& Raw(const Bytes& bytes);
    Id3v2Builder& Padding(std::size_t count);
    // Tag-wide unsynchronisation: in 2.2 and 2.3 everything after the header, in 2.4 every frame's
    // data (frame headers stay as they are there).
    Id3v2Builder& Unsynchronised(bool on = true);
    Id3v2Builder& Experimental(bool on = true);
    // 2.4 frame sizes written as plain 32-bit numbers, as some writers do.
    Id3v2Builder& PlainFrameSizes(bool on = true);
    // A tag size field other than the real one.
    Id3v2Builder& DeclaredTagSize(std::uint32_t size);

    Bytes Build() const;

  private:
    struct Part {
        Bytes bytes;  // frame data, or raw bytes when id is empty
        std::string id;
        std::optional<std::uint32_t> declaredSize;
        std::uint8_t formatFlags = 0;
        std::uint8_t statusFlags = 0;
    };
    Bytes FrameBytes(const Part& frame) const;

    std::uint8_t major_;
    std::vector<Part> parts_;
    bool extended_ = false;
    bool unsynchronised_ = false;
    bool experimental_ = false;
    bool plainSizes_ = false;
    std::optional<std::uint32_t> declaredSize_;
};

// A 2.3 extended header: size field, flags (CRC when crc is set), padding size, CRC; its numbers
// are written as plain big-endian.
Bytes ExtendedHeader3(std::uint32_t paddingSize, std::optional<std::uint32_t> crc);

struct Id3v1Fields {
    Bytes title = {};
    Bytes artist = {};
    Bytes album = {};
    Bytes year = {};
    Bytes comment = {};
    std::optional<std::uint8_t> track = {};  // the 1.1 form: comment cut to 28 bytes, 0, track
    std::uint8_t genre = 0;
};
// The 128-byte trailer; fields longer than their width are cut.
Bytes Id3v1Trailer(const Id3v1Fields& fields);

// Bytes that stand for MPEG audio between the tags: frame headers FF FB and zeros.
Bytes FakeAudio(std::size_t bytes);

}  // namespace saffrel::test
