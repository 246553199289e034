// SPDX-License-Identifier: GPL-3.0-or-later
#include "Id3Builder.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace saffrel::test {

Bytes Ascii(std::string_view text) {
    Bytes out;
    for (char c : text) out.push_back(static_cast<std::byte>(c));
    return out;
}

Bytes Cp932(const QString& text) {
    const QByteArray encoded = EncodeCp932(text);
    return Bytes(reinterpret_cast<const std::byte*>(encoded.constData()),
                 reinterpret_cast<const std::byte*>(encoded.constData()) + encoded.size());
}

Bytes Utf8(const QString& text) {
    const QByteArray encoded = text.toUtf8();
    return Bytes(reinterpret_cast<const std::byte*>(encoded.constData()),
                 reinterpret_cast<const std::byte*>(encoded.constData()) + encoded.size());
}

Bytes Utf16(const QString& text, bool bigEndian, bool bom) {
    Bytes out;
    // Splits each unit by hand, so the result does not depend on the byte order of the machine.
    auto put = [&](char16_t unit) {
        const auto high = static_cast<std::byte>(unit >> 8);
        const auto low = static_cast<std::byte>(unit & 0xFF);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    };
    // The mark takes the same path as the text and comes out as FE FF in big-endian order and FF
    // FE in little-endian order.
    if (bom) put(0xFEFF);
    for (QChar c : text) put(c.unicode());
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Puts seven bits in each byte, so the top bit stays clear and no byte can be FF: 257 gives 00 00
// 02 01. Bits above the lowest 28 are dropped.
Bytes Synchsafe(std::uint32_t value) {
    return {static_cast<std::byte>((value >> 21) & 0x7F), static_cast<std::byte>((value >> 14) & 0x7F),
            static_cast<std::byte>((value >> 7) & 0x7F), static_cast<std::byte>(value & 0x7F)};
}

Bytes Unsynchronise(const Bytes& data) {
    Bytes out;
    for (std::byte b : data) {
        out.push_back(b);
        // A zero follows every FF, whatever comes next: FF E0 becomes FF 00 E0. A reader can
        // therefore undo it by dropping the zero after each FF.
        if (b == std::byte{0xFF}) out.push_back(std::byte{0});
    }
    return out;
}

namespace {

Bytes BigEndian(std::uint32_t value, int width) {
    Bytes out;
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::byte>((value >> shift) & 0xFF));
    return out;
}

Bytes Terminator(std::uint8_t encoding) {
    // Encodings 1 and 2 are the UTF-16 ones in ID3v2 and end with a two-byte zero; the others end
    // with a single zero.
    return encoding == 1 || encoding == 2 ? Bytes{std::byte{0}, std::byte{0}} : Bytes{std::byte{0}};
}

}  // namespace

Bytes TextData(std::uint8_t encoding, const Bytes& text, bool terminate) {
    // Reserved up front: GCC 12 at -O3 misreads growing a one-byte vector as an out-of-bounds copy.
    Bytes out;
    // Room for the encoding byte, the text and the longest terminator, which is two bytes.
    out.reserve(1 + text.size() + 2);
    out.push_back(static_cast<std::byte>(encoding));
    out.insert(out.end(), text.begin(), text.end());
    if (terminate) {
        const Bytes end = Terminator(encoding);
        out.insert(out.end(), end.begin(), end.end());
    }
    return out;
}

Bytes CommentData(std::uint8_t encoding, const Bytes& description, const Bytes& comment) {
    return Join(
        {Bytes{static_cast<std::byte>(encoding)}, Ascii("jpn"), description, Terminator(encoding), comment});
}

Id3v2Builder& Id3v2Builder::Frame(std::string_view id, const Bytes& data, std::uint8_t formatFlags,
                                  std::uint8_t statusFlags) {
    // Without a declared size, FrameBytes measures the data when the tag is built.
    parts_.push_back({data, std::string(id), std::nullopt, formatFlags, statusFlags});
    return *this;
}

Id3v2Builder& Id3v2Builder::FrameWithSize(std::string_view id, const Bytes& data, std::uint32_t declaredSize,
                                          std::uint8_t formatFlags) {
    // The data is written in full whatever declaredSize says; only the size field changes.
    parts_.push_back({data, std::string(id), declaredSize, formatFlags, 0});
    return *this;
}

Id3v2Builder& Id3v2Builder::ExtendedHeader(const Bytes& bytes) {
    extended_ = true;
    // Placed first so that it directly follows the tag header even when frames were added earlier.
    // A second call would put its bytes ahead of the first.
    parts_.insert(parts_.begin(), Part{bytes, {}, std::nullopt, 0, 0});
    return *this;
}

Id3v2Builder& Id3v2Builder::Raw(const Bytes& bytes) {
    parts_.push_back({bytes, {}, std::nullopt, 0, 0});
    return *this;
}

Id3v2Builder& Id3v2Builder::Padding(std::size_t count) { return Raw(Bytes(count, std::byte{0})); }

Id3v2Builder& Id3v2Builder::Unsynchronised(bool on) {
    unsynchronised_ = on;
    return *this;
}

Id3v2Builder& Id3v2Builder::Experimental(bool on) {
    experimental_ = on;
    return *this;
}

Id3v2Builder& Id3v2Builder::PlainFrameSizes(bool on) {
    plainSizes_ = on;
    return *this;
}

Id3v2Builder& Id3v2Builder::DeclaredTagSize(std::uint32_t size) {
    declaredSize_ = size;
    return *this;
}

Bytes Id3v2Builder::FrameBytes(const Part& frame) const {
    // Parts from Raw, Padding and ExtendedHeader carry no id and are written as they are, without
    // a frame header.
    if (frame.id.empty()) return frame.bytes;
    Bytes data = frame.bytes;
    // Version 4 is unsynchronised frame by frame. This comes before the size is taken, so the size
    // includes the inserted zeros. Format bit 0x02 asks for it on a single frame.
    if (major_ == 4 && (unsynchronised_ || (frame.formatFlags & 0x02))) data = Unsynchronise(data);
    const std::uint32_t size = frame.declaredSize.value_or(static_cast<std::uint32_t>(data.size()));
    Bytes out = Ascii(frame.id);
    // A version 2 frame header ends after its three-byte size and has no flags, so the flags given
    // to Frame are not written.
    if (major_ == 2) {
        const Bytes sizeBytes = BigEndian(size, 3);
        out.insert(out.end(), sizeBytes.begin(), sizeBytes.end());
    } else {
        // Version 4 uses synchsafe sizes and version 3 plain ones: 200 is 00 00 01 48 in the first
        // and 00 00 00 C8 in the second. plainSizes_ forces the plain form on version 4.
        const Bytes sizeBytes = major_ == 4 && !plainSizes_ ? Synchsafe(size) : BigEndian(size, 4);
        out.insert(out.end(), sizeBytes.begin(), sizeBytes.end());
        out.push_back(static_cast<std::byte>(frame.statusFlags));
        out.push_back(static_cast<std::byte>(frame.formatFlags));
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes Id3v2Builder::Build() const {
    Bytes body;
    for (const Part& part : parts_) {
        const Bytes bytes = FrameBytes(part);
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    if (unsynchronised_ && major_ != 4) body = Unsynchronise(body);
    std::uint8_t flags = 0;
    if (unsynchronised_) flags |= 0x80;
    if (extended_) flags |= 0x40;
    if (experimental_) flags |= 0x20;
    Bytes out = Join({Ascii("ID3"),
                      Bytes{static_cast<std::byte>(major_), std::byte{0}, static_cast<std::byte>(flags)},
                      Synchsafe(declaredSize_.value_or(static_cast<std::uint32_t>(body.size())))});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes ExtendedHeader3(std::uint32_t paddingSize, std::optional<std::uint32_t> crc) {
    // The size does not count its own four bytes: two flag bytes and four of padding size make 6,
    // and a CRC adds four more for 10.
    Bytes out = BigEndian(crc ? 10 : 6, 4);
    out.push_back(crc ? std::byte{0x80} : std::byte{0});
    out.push_back(std::byte{0});
    const Bytes padding = BigEndian(paddingSize, 4);
    out.insert(out.end(), padding.begin(), padding.end());
    if (crc) {
        const Bytes value = BigEndian(*crc, 4);
        out.insert(out.end(), value.begin(), value.end());
    }
    return out;
}

Bytes Id3v1Trailer(const Id3v1Fields& fields) {
    Bytes out(128, std::byte{0});
    auto put = [&](std::size_t at, const Bytes& value, std::size_t width) {
        std::copy_n(value.begin(), std::min(width, value.size()),
                    out.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put(0, Ascii("TAG"), 3);
    put(3, fields.title, 30);
    put(33, fields.artist, 30);
    put(63, fields.album, 30);
    put(93, fields.year, 4);
    if (fields.track) {
        put(97, fields.comment, 28);
        out[125] = std::byte{0};
        out[126] = static_cast<std::byte>(*fields.track);
    } else {
        put(97, fields.comment, 30);
    }
    out[127] = static_cast<std::byte>(fields.genre);
    return out;
}

Bytes FakeAudio(std::size_t bytes) {
    Bytes out(bytes, std::byte{0});
    // A header starts at 0, 417, 834 and so on, with zeros between. The condition keeps all four
    // bytes inside the buffer: 420 bytes get one header, since a second would need 421.
    for (std::size_t at = 0; at + 4 <= bytes; at += 417) {
        out[at] = std::byte{0xFF};
        out[at + 1] = std::byte{0xFB};
        out[at + 2] = std::byte{0x90};
        out[at + 3] = std::byte{0x64};
    }
    return out;
}

}  // namespace saffrel::test
