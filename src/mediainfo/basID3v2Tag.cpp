// SPDX-License-Identifier: GPL-3.0-or-later
// ID3v2 header: "ID3", major version, revision, flags (80 unsynchronisation, 40 extended header,
// 20 experimental), then the tag size in four synchsafe bytes (7 bits each), not counting the header.
//
// Versions 2.2 and 2.3 (and any other version but 2.4):
//   - the extended header (2.3 and up) is size 4, flags 2 (first byte: 80 = CRC follows), padding
//     size 4, CRC 4; its numbers are summed as value * 128 + byte with all 8 bits of every byte;
//   - frames of 2.3: id 4, size 4 (plain big-endian), flags 2 (second byte: 80 compressed, which ends
//     the walk; 40 encrypted and 20 grouped, each adding one byte after the header that the size
//     counts); frames of other versions: id 3, size 3, no flags;
//   - under tag-wide unsynchronisation everything but the frame ids is read with FF 00 undone, and
//     the sizes count the bytes as they are after that;
//   - text encodings 0 (code page 932) and 1 (UTF-16 after a byte-order mark).
// Version 2.4:
//   - extended header: synchsafe size counting itself, a count of flag bytes, the flags (40 update,
//     20 CRC, 10 restrictions), then for each flag set a length byte and its data (the CRC as five
//     synchsafe bytes);
//   - frames: id 4, synchsafe size 4 of the data as stored, flags 2 (second byte: 40 group byte,
//     08 compressed, 04 encryption byte, 02 unsynchronised, 01 four-byte data length), the extra
//     bytes first in the data in that order; tag-wide unsynchronisation applies to every frame's data;
//   - encodings 2 (UTF-16BE without mark) and 3 (UTF-8) besides 0 and 1; text frames may hold several
//     values separated by 00, of which the first is taken; the year comes from TDRC when there is no
//     TYER.
// A frame larger than kLargestReadFrame leaves its field empty and the walk goes on after it.

#include "mediainfo/basID3TAGControl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace saffrel {
namespace {

enum class Field {
    ContentGroup,
    Title,
    Subtitle,
    Artist,
    Band,
    Conductor,
    Remixer,
    Album,
    Year,
    RecordingTime,
    Comment,
    Track,
    Genre,
};

struct FrameName {
    const char* longId;   // 2.3 and 2.4
    const char* shortId;  // 2.2
    Field field;
};

constexpr std::array kFrames{
    FrameName{"TIT1", "TT1", Field::ContentGroup}, FrameName{"TIT2", "TT2", Field::Title},
    FrameName{"TIT3", "TT3", Field::Subtitle},     FrameName{"TPE1", "TP1", Field::Artist},
    FrameName{"TPE2", "TP2", Field::Band},         FrameName{"TPE3", "TP3", Field::Conductor},
    FrameName{"TPE4", "TP4", Field::Remixer},      FrameName{"TALB", "TAL", Field::Album},
    FrameName{"TYER", "TYE", Field::Year},         FrameName{"COMM", "COM", Field::Comment},
    FrameName{"TRCK", "TRK", Field::Track},        FrameName{"TCON", "TCO", Field::Genre},
};

std::optional<Field> FieldOf(std::span<const std::byte> id, std::uint8_t majorVersion) {
    if (id.size() == 4 && majorVersion == 4 && std::memcmp(id.data(), "TDRC", 4) == 0)
        return Field::RecordingTime;
    for (const FrameName& frame : kFrames) {
        const char* name = id.size() == 4 ? frame.longId : frame.shortId;
        if (std::memcmp(id.data(), name, id.size()) == 0) return frame.field;
    }
    return std::nullopt;
}

std::uint32_t Synchsafe(std::span<const std::byte> bytes) {
    std::uint32_t value = 0;
    for (std::byte b : bytes) value = value << 7 | (std::to_integer<std::uint32_t>(b) & 0x7F);
    return value;
}

std::uint64_t BigEndian(std::span<const std::byte> bytes) {
    std::uint64_t value = 0;
    for (std::byte b : bytes) value = value << 8 | std::to_integer<std::uint64_t>(b);
    return value;
}

// The numbers of the 2.3 extended header are summed seven bits apart with all eight bits of each
// byte; the CRC shown and the padding that ends the walk have always been taken that way here.
std::uint32_t SevenBitSum(std::span<const std::byte> bytes) {
    std::uint32_t value = 0;
    for (std::byte b : bytes) value = value * 128 + std::to_integer<std::uint32_t>(b);
    return value;
}

std::uint8_t FirstByte(const std::vector<std::byte>& bytes) {
    return bytes.empty() ? 0 : std::to_integer<std::uint8_t>(bytes[0]);
}

std::vector<std::byte> WithoutUnsynchronisation(const std::vector<std::byte>& data) {
    std::vector<std::byte> out;
    out.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        out.push_back(data[i]);
        if (data[i] == std::byte{0xFF} && i + 1 < data.size() && data[i + 1] == std::byte{0}) ++i;
    }
    return out;
}

class FrameWalk {
  public:
    FrameWalk(TagByteSource& source, ID3v2Tag& tag, const ID3v2FrameVisitor* visitor, TextEncoding encoding)
        : source_(source), tag_(tag), visitor_(visitor), encoding_(encoding) {}

    void Run() {
        std::array<std::byte, 10> header{};
        source_.Copy(0, header);
        tag_.MajorVersion = std::to_integer<std::uint8_t>(header[3]);
        tag_.Revision = std::to_integer<std::uint8_t>(header[4]);
        const auto flags = std::to_integer<unsigned>(header[5]);
        tag_.Unsynchronised = (flags & 0x80) != 0;
        tag_.HasExtendedHeader = (flags & 0x40) != 0;
        tag_.Experimental = (flags & 0x20) != 0;
        tag_.TagSize = Synchsafe(std::span(header).subspan(6, 4));
        tagEnd_ = std::uint64_t{tag_.TagSize} + 10;
        // Once the walk is past the tag's end it stops, so skipping a large unsynchronised frame
        // need not count its bytes any further than that.
        source_.SetScanLimit(tagEnd_);
        if (tag_.MajorVersion == 4)
            WalkVersion4();
        else
            WalkClassic();
        if (!haveYearFrame_ && haveRecordingTime_) tag_.Year = recordingYear_;
    }

  private:
    std::vector<std::byte> Read(std::uint64_t count, bool unsynchronised) {
        return ReadTagBytes(source_, position_, count, unsynchronised);
    }

    void WalkClassic() {
        const bool u = tag_.Unsynchronised;
        const bool version3 = tag_.MajorVersion == 3;
        position_ = 10;
        std::uint32_t padding = 0;
        if (tag_.MajorVersion >= 3 && tag_.HasExtendedHeader) {
            Read(4, u);
            tag_.HasCRC = (FirstByte(Read(1, u)) & 0x80) != 0;
            Read(1, u);
            padding = SevenBitSum(Read(4, u));
            if (tag_.HasCRC) tag_.CRC = SevenBitSum(Read(4, u));
        }
        const std::int64_t walkEnd = std::int64_t{tag_.TagSize} + 9 - std::int64_t{padding};
        std::vector<std::byte> id;
        do {
            std::int64_t size;
            if (version3) {
                id = Read(4, false);
                size = static_cast<std::int64_t>(BigEndian(Read(4, u)));
                const auto formatFlags = std::to_integer<unsigned>(Read(2, u)[1]);
                if (formatFlags & 0x80) return;
                if (formatFlags & 0x40) {
                    Read(1, u);
                    --size;
                }
                if (formatFlags & 0x20) {
                    Read(1, u);
                    --size;
                }
            } else {
                id = Read(3, false);
                size = static_cast<std::int64_t>(BigEndian(Read(3, u)));
            }
            const std::vector<std::byte> data =
                Read(static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0)), u);
            Apply(id, data);
        } while (static_cast<std::int64_t>(position_) < walkEnd && id[0] != std::byte{0});
    }

    // How well a frame size fits: the next frame would start on a frame id or right at the end of
    // the tag (2), on zero bytes that may be padding (1, but frame data holds zero runs too), or on
    // anything else (0).
    int Landing(std::uint64_t next) {
        if (next == tagEnd_) return 2;
        if (next > tagEnd_) return 0;
        std::array<std::byte, 4> id{};
        source_.Copy(next, id);
        if (id == std::array<std::byte, 4>{}) return 1;
        for (std::byte b : id) {
            const auto c = std::to_integer<unsigned char>(b);
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return 0;
        }
        return 2;
    }

    void ReadVersion4ExtendedHeader() {
        std::array<std::byte, 6> head{};
        source_.Copy(10, head);
        const std::uint32_t size = Synchsafe(std::span(head).first(4));
        const auto flagBytes = std::to_integer<unsigned>(head[4]);
        const auto flags = flagBytes > 0 ? std::to_integer<unsigned>(head[5]) : 0u;
        tag_.HasCRC = (flags & 0x20) != 0;
        std::uint64_t at = 10 + 5 + std::uint64_t{flagBytes};
        if (flags & 0x40) at += 1 + std::to_integer<unsigned>(source_.At(at));
        if (tag_.HasCRC) {
            std::array<std::byte, 5> crc{};
            source_.Copy(at + 1, crc);
            std::uint64_t value = 0;
            for (std::byte b : crc) value = value << 7 | (std::to_integer<std::uint64_t>(b) & 0x7F);
            tag_.CRC = static_cast<std::uint32_t>(value);
        }
        position_ = 10 + std::uint64_t{size};
    }

    void WalkVersion4() {
        position_ = 10;
        if (tag_.HasExtendedHeader) ReadVersion4ExtendedHeader();
        const std::int64_t walkEnd = std::int64_t{tag_.TagSize} + 9;
        std::vector<std::byte> id;
        do {
            id = Read(4, false);
            const std::vector<std::byte> sizeBytes = Read(4, false);
            const std::vector<std::byte> flagBytes = Read(2, false);
            std::uint64_t size = Synchsafe(sizeBytes);
            const std::uint64_t plainSize = BigEndian(sizeBytes);
            // Some writers put plain 32-bit sizes into 2.4 tags.
            if (size != plainSize && Landing(position_ + plainSize) > Landing(position_ + size))
                size = plainSize;
            const auto formatFlags = std::to_integer<unsigned>(flagBytes[1]);
            if (formatFlags & 0x08) return;
            std::vector<std::byte> data = Read(size, false);
            if (tag_.Unsynchronised || (formatFlags & 0x02)) data = WithoutUnsynchronisation(data);
            std::size_t skip = 0;
            if (formatFlags & 0x40) skip += 1;
            if (formatFlags & 0x04) skip += 1;
            if (formatFlags & 0x01) skip += 4;
            // A frame too large to read stays empty, whatever its extra bytes.
            if (!data.empty()) {
                skip = std::min(skip, data.size());
                Apply(id, std::span<const std::byte>(data).subspan(skip));
            } else {
                Apply(id, {});
            }
        } while (static_cast<std::int64_t>(position_) < walkEnd && id[0] != std::byte{0});
    }

    void Apply(std::span<const std::byte> id, std::span<const std::byte> data) {
        if (visitor_ && *visitor_) (*visitor_)(id, data, tag_.MajorVersion);
        const std::optional<Field> field = FieldOf(id, tag_.MajorVersion);
        if (!field) return;
        const std::uint8_t version = tag_.MajorVersion;
        std::size_t index = 0;
        auto text = [&] { return DecodeFrameText(data, index, kEncodingFromData, version, encoding_); };
        switch (*field) {
            case Field::ContentGroup:
                tag_.ContentGroup = text();
                break;
            case Field::Title:
                tag_.Title = text();
                break;
            case Field::Subtitle:
                tag_.Subtitle = text();
                break;
            case Field::Artist:
                tag_.Artist = text();
                break;
            case Field::Band:
                tag_.Band = text();
                break;
            case Field::Conductor:
                tag_.Conductor = text();
                break;
            case Field::Remixer:
                tag_.Remixer = text();
                break;
            case Field::Album:
                tag_.Album = text();
                break;
            case Field::Track:
                tag_.Track = text();
                break;
            case Field::Genre:
                tag_.Genre = text();
                break;
            case Field::Year:
                tag_.Year = YearValue(text());
                haveYearFrame_ = true;
                break;
            case Field::RecordingTime:
                recordingYear_ = YearValue(text());
                haveRecordingTime_ = true;
                break;
            case Field::Comment: {
                // An encoding that cannot be read (no data at all) gives two empty texts.
                const int encoding = data.empty() ? 0x100 : std::to_integer<int>(data[0]);
                index = 4;
                tag_.CommentDescription = DecodeFrameText(data, index, encoding, version, encoding_);
                tag_.Comment = DecodeFrameText(data, index, encoding, version, encoding_);
                break;
            }
        }
    }

    TagByteSource& source_;
    ID3v2Tag& tag_;
    const ID3v2FrameVisitor* visitor_;
    TextEncoding encoding_;
    std::uint64_t position_ = 0;
    std::uint64_t tagEnd_ = 0;
    bool haveYearFrame_ = false;
    bool haveRecordingTime_ = false;
    std::int16_t recordingYear_ = 0;
};

ID3v2Tag Walk(TagByteSource& source, const ID3v2FrameVisitor* visitor, TextEncoding encoding) {
    ID3v2Tag tag;
    FrameWalk(source, tag, visitor, encoding).Run();
    return tag;
}

}  // namespace

ID3v2Tag ParseID3v2Tag(std::span<const std::byte> fileStart, TextEncoding encoding) {
    TagByteSource source(fileStart);
    return Walk(source, nullptr, encoding);
}

ID3v2Tag ReadID3v2Tag(const QString& path, TextEncoding encoding) {
    TagByteSource source(path);
    return ReadID3v2Tag(source, encoding);
}

ID3v2Tag ReadID3v2Tag(TagByteSource& source, TextEncoding encoding) {
    if (source.KnownEnd() == 0) return {};
    return Walk(source, nullptr, encoding);
}

ID3v2Tag ReadID3v2Tag(TagByteSource& source, const ID3v2FrameVisitor& eachFrame, TextEncoding encoding) {
    if (source.KnownEnd() == 0) return {};
    return Walk(source, &eachFrame, encoding);
}

ID3v2Tag ParseID3v2Tag(std::span<const std::byte> fileStart, const ID3v2FrameVisitor& eachFrame,
                       TextEncoding encoding) {
    TagByteSource source(fileStart);
    return Walk(source, &eachFrame, encoding);
}

}  // namespace saffrel
