// SPDX-License-Identifier: GPL-3.0-or-later
// ID3v1: a 128-byte trailer "TAG" + title 30 + artist 30 + album 30 + year 4 + comment 30 + genre 1;
// in the 1.1 form the comment ends with a 0 byte at trailer offset 125 and the track in byte 126.
// All 8-bit text is read as code page 932, whatever ID3 itself says about ISO-8859-1.
//
// Files are read through the readers' window (ReaderFile), so a tag costs one or two system calls and
// a file that is not a regular file (a FIFO, a device, a folder) is never read at all.

#include "mediainfo/basID3TAGControl.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace saffrel {

// ---------------------------------------------------------------------------------------------------
// TagByteSource

TagByteSource::TagByteSource(std::span<const std::byte> bytes) : file_(bytes) {}

TagByteSource::TagByteSource(const QString& path) : file_(path) {}

std::byte TagByteSource::Fetch(std::uint64_t offset) {
    const std::span<const std::byte> view = file_.View(offset, 0);
    return view.empty() ? std::byte{0} : view[0];
}

void TagByteSource::Copy(std::uint64_t offset, std::span<std::byte> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        // Each view starts at the offset asked for, so every round makes progress.
        const std::span<const std::byte> view = file_.View(offset + done, out.size() - done);
        if (view.empty()) {
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), std::byte{0});
            return;
        }
        const std::size_t n = std::min(out.size() - done, view.size());
        std::memcpy(out.data() + done, view.data(), n);
        done += n;
    }
}

// ---------------------------------------------------------------------------------------------------
// Primitives

QString ReadFixedField(std::span<const std::byte> bytes, std::size_t offset, std::size_t width,
                       bool stopAtNul, TextEncoding encoding) {
    std::vector<std::byte> field(width, std::byte{0});
    if (offset < bytes.size()) {
        const std::size_t n = std::min(width, bytes.size() - offset);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, field.begin());
    }
    std::size_t length = width;
    if (stopAtNul)
        length =
            static_cast<std::size_t>(std::find(field.begin(), field.end(), std::byte{0}) - field.begin());
    return DecodeText(std::span<const std::byte>(field.data(), length), encoding);
}

std::vector<std::byte> ReadTagBytes(TagByteSource& source, std::uint64_t& offset, std::uint64_t count,
                                    bool unsynchronised) {
    if (count == 0) return {};
    if (count > kLargestReadFrame) {
        if (!unsynchronised) {
            offset += count;
            return {};
        }
        // The declared size counts the data as it is after the FF 00 pairs are undone, so finding
        // the end means walking through it; beyond the scan limit or the end of the data the
        // position no longer matters and the rest is added at once.
        const std::uint64_t stop = std::min(source.ScanLimit(), source.KnownEnd());
        std::uint64_t left = count;
        while (left > 0 && offset < stop) {
            const std::byte b = source.At(offset++);
            if (b == std::byte{0xFF} && source.At(offset) == std::byte{0}) ++offset;
            --left;
        }
        offset += left;
        return {};
    }
    std::vector<std::byte> data(static_cast<std::size_t>(count));
    if (!unsynchronised) {
        source.Copy(offset, data);
        offset += count;
        return data;
    }
    for (std::byte& out : data) {
        out = source.At(offset++);
        if (out == std::byte{0xFF} && source.At(offset) == std::byte{0}) ++offset;
    }
    return data;
}

namespace {

// UTF-16 units from index up to a 00 00 unit (consumed) or until fewer than two bytes remain.
QString TakeUtf16Units(std::span<const std::byte> data, std::size_t& index, bool bigEndian) {
    const std::size_t start = index;
    std::size_t end = start;
    while (end + 2 <= data.size() && (data[end] != std::byte{0} || data[end + 1] != std::byte{0})) end += 2;
    index = end + 2 <= data.size() ? end + 2 : end;
    const std::span<const std::byte> units = data.subspan(start, end - start);
    QString text(static_cast<qsizetype>(units.size() / 2), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
        const auto first = std::to_integer<char16_t>(units[i]);
        const auto second = std::to_integer<char16_t>(units[i + 1]);
        out[i / 2] = QChar(static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first)));
    }
    return text;
}

// Bytes from index up to a 00 byte (consumed) or the end of the data.
std::span<const std::byte> TakeUntilNul(std::span<const std::byte> data, std::size_t& index) {
    const auto begin = data.begin() + static_cast<std::ptrdiff_t>(index);
    const auto nul = std::find(begin, data.end(), std::byte{0});
    const std::span<const std::byte> text(begin, nul);
    index = static_cast<std::size_t>(nul - data.begin()) + (nul == data.end() ? 0 : 1);
    return text;
}

// Some writers put a byte-order mark in front of text that already has one, or in front of text whose
// encoding has none. Left in place, that U+FEFF would stand at the start of a title, where nothing
// shows it and a UTF-8 reader of the file name made from it takes it for a mark of its own.
QString WithoutLeadingMarks(QString text) {
    qsizetype marks = 0;
    while (marks < text.size() && text.at(marks) == QChar(0xFEFF)) ++marks;
    if (marks > 0) text.remove(0, marks);
    return text;
}

}  // namespace

QString DecodeFrameText(std::span<const std::byte> data, std::size_t& index, int encoding,
                        std::uint8_t majorVersion, TextEncoding textEncoding) {
    if (encoding == kEncodingFromData) {
        if (index >= data.size()) return {};
        encoding = std::to_integer<int>(data[index]);
        ++index;
    }
    const bool version4 = majorVersion == 4;
    switch (encoding) {
        case 0:
            if (index >= data.size()) return {};
            return DecodeText(TakeUntilNul(data, index), textEncoding);
        case 1: {
            if (index >= data.size()) return {};
            const bool bigEndian = data[index] != std::byte{0xFF};
            index = std::min(index + 2, data.size());
            return WithoutLeadingMarks(TakeUtf16Units(data, index, bigEndian));
        }
        case 2:
            if (!version4 || index >= data.size()) return {};
            return WithoutLeadingMarks(TakeUtf16Units(data, index, true));
        case 3:
            if (!version4 || index >= data.size()) return {};
            return WithoutLeadingMarks(DecodeUtf8(TakeUntilNul(data, index)));
        default:
            return {};
    }
}

std::int16_t YearValue(const QString& text) {
    double value = 0;
    double scale = 0;  // 0 while reading the whole part, then the weight of the next fraction digit
    bool negative = false;
    bool started = false;  // a sign or digit has been read
    bool anyDigit = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'\t' || u == u'\n') continue;
        if (u >= u'0' && u <= u'9') {
            const int digit = u - u'0';
            if (scale == 0) {
                value = value * 10 + digit;
            } else {
                value += digit * scale;
                scale /= 10;
            }
            started = anyDigit = true;
        } else if ((u == u'+' || u == u'-') && !started) {
            negative = u == u'-';
            started = true;
        } else if (u == u'.' && scale == 0) {
            scale = 0.1;
            started = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return 0;
    const double rounded = std::nearbyint(negative ? -value : value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) return 0;
    return static_cast<std::int16_t>(rounded);
}

// ---------------------------------------------------------------------------------------------------
// ID3v1 and detection

ID3v1Tag ParseID3v1Tag(std::span<const std::byte> trailer, TextEncoding encoding) {
    auto byteAt = [&](std::size_t i) {
        return i < trailer.size() ? std::to_integer<std::uint8_t>(trailer[i]) : 0;
    };
    ID3v1Tag tag;
    tag.Title = ReadFixedField(trailer, 3, 30, true, encoding);
    tag.Artist = ReadFixedField(trailer, 33, 30, true, encoding);
    tag.Album = ReadFixedField(trailer, 63, 30, true, encoding);
    tag.Year = YearValue(ReadFixedField(trailer, 93, 4, false, encoding));
    tag.Comment = ReadFixedField(trailer, 97, 30, true, encoding);
    tag.Genre = byteAt(127);
    // The 1.1 form is told by the length in bytes of the comment, not in characters.
    std::size_t commentBytes = 0;
    while (commentBytes < 30 && byteAt(97 + commentBytes) != 0) ++commentBytes;
    if (commentBytes < 29) {
        tag.HasTrack = 1;
        tag.Track = byteAt(126);
    }
    return tag;
}

ID3TagKind DetectID3Tag(const QString& path) {
    TagByteSource source(path);
    return DetectID3Tag(source);
}

ID3TagKind DetectID3Tag(TagByteSource& source) {
    std::byte head[3];
    source.Copy(0, head);
    if (std::memcmp(head, "ID3", 3) == 0) return ID3TagKind::V2;
    const std::uint64_t length = source.KnownEnd();
    if (length < 128) return ID3TagKind::None;
    std::byte mark[3];
    source.Copy(length - 128, mark);
    // A file that shrank in between reads as zeros here, which is no mark.
    if (std::memcmp(mark, "TAG", 3) == 0) return ID3TagKind::V1;
    return ID3TagKind::None;
}

ID3v1Tag ReadID3v1Tag(const QString& path, TextEncoding encoding) {
    TagByteSource source(path);
    return ReadID3v1Tag(source, encoding);
}

ID3v1Tag ReadID3v1Tag(TagByteSource& source, TextEncoding encoding) {
    const std::uint64_t length = source.KnownEnd();
    if (length < 128) return {};
    std::byte trailer[128];
    source.Copy(length - 128, trailer);
    return ParseID3v1Tag(trailer, encoding);
}

}  // namespace saffrel
