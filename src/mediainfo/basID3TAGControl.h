// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "mediainfo/ReaderFile.h"
#include "platform/CodePage.h"

namespace saffrel {

// Which tag the loader should read: an ID3v2 header at the start wins over an ID3v1 trailer.
enum class ID3TagKind { None, V1, V2 };

// The 128-byte trailer at the end of an MP3 file.
struct ID3v1Tag {
    std::int16_t HasTrack = 0;  // 1 when Track came from byte 126 (the 1.1 form)
    QString Title;
    QString Artist;
    QString Album;
    std::int16_t Year = 0;
    QString Comment;
    std::int16_t Track = 0;
    std::uint8_t Genre = 0;
};

// The tag at the start of an MP3 file. Texts no frame supplied stay empty, numbers 0.
struct ID3v2Tag {
    std::uint8_t MajorVersion = 0;
    std::uint8_t Revision = 0;
    bool Unsynchronised = false;
    bool HasExtendedHeader = false;
    bool Experimental = false;
    bool HasCRC = false;
    std::uint32_t TagSize = 0;  // decoded synchsafe size, without the 10 header bytes
    std::uint32_t CRC = 0;
    QString ContentGroup;        // TIT1 / TT1
    QString Title;               // TIT2 / TT2
    QString Subtitle;            // TIT3 / TT3
    QString Artist;              // TPE1 / TP1
    QString Band;                // TPE2 / TP2
    QString Conductor;           // TPE3 / TP3
    QString Remixer;             // TPE4 / TP4
    QString Album;               // TALB / TAL
    std::int16_t Year = 0;       // TYER / TYE (in 2.4 tags without TYER, the year of TDRC)
    QString CommentDescription;  // COMM / COM
    QString Comment;
    QString Track;  // TRCK / TRK, as written ("3/12")
    QString Genre;  // TCON / TCO, as written ("(17)Rock")
};

// None of these reports a failure: a file that is missing, unreadable, not a regular file, truncated
// or malformed gives None, or a record of empty texts and zeros for what could not be read.
ID3TagKind DetectID3Tag(const QString& path);
ID3v1Tag ReadID3v1Tag(const QString& path, TextEncoding encoding = TextEncoding::Cp932);
// Expects a file that DetectID3Tag found to start with "ID3"; the mark is not checked again.
ID3v2Tag ReadID3v2Tag(const QString& path, TextEncoding encoding = TextEncoding::Cp932);

// The same readers over bytes already in memory. ParseID3v1Tag takes the trailer (the last 128 bytes
// of a file), ParseID3v2Tag the bytes from the start of the file. Bytes past the end read as 0.
// The encoding given reads every text that the tag stores without an encoding of its own.
ID3v1Tag ParseID3v1Tag(std::span<const std::byte> trailer, TextEncoding encoding = TextEncoding::Cp932);
ID3v2Tag ParseID3v2Tag(std::span<const std::byte> fileStart, TextEncoding encoding = TextEncoding::Cp932);

// --- Primitives of the readers, public for their tests -------------------------------------------

// 8-bit text (code page 932 unless told otherwise) of up to width bytes at offset; with stopAtNul the field
// ends before its first 0 byte. Bytes past the end of the input are taken as 0.
QString ReadFixedField(std::span<const std::byte> bytes, std::size_t offset, std::size_t width,
                       bool stopAtNul, TextEncoding encoding = TextEncoding::Cp932);

// Tag bytes by position, from memory or from a file read in bounded windows (never the whole of a
// large file, never a byte per system call). Bytes past the end of the data read as 0.
class TagByteSource {
  public:
    explicit TagByteSource(std::span<const std::byte> bytes);
    // Opens a regular file for reading; anything else (or a failed open) acts as empty data.
    explicit TagByteSource(const QString& path);

    std::byte At(std::uint64_t offset) {
        const std::span<const std::byte> window = file_.Window();
        const std::uint64_t start = file_.WindowStart();
        if (offset >= start && offset - start < window.size()) return window[offset - start];
        return Fetch(offset);
    }
    // Copies from offset; what lies past the end of the data is filled with 0.
    void Copy(std::uint64_t offset, std::span<std::byte> out);
    // Skipping a large unsynchronised frame means counting its FF 00 pairs; past this offset nothing
    // the frame walk could use remains, so the count stops there.
    void SetScanLimit(std::uint64_t limit) { scanLimit_ = limit; }
    std::uint64_t ScanLimit() const { return scanLimit_; }
    // The end of the data as far as it is known: the size of the file when it was opened, lowered
    // when the file turns out shorter while it is read.
    std::uint64_t KnownEnd() const { return file_.Size(); }
    // The file underneath, so that another reader can go on with the same open file.
    ReaderFile& File() { return file_; }

  private:
    std::byte Fetch(std::uint64_t offset);

    ReaderFile file_;
    std::uint64_t scanLimit_ = UINT64_MAX;
};

// The readers over a source that is already open, so one file can be probed and read with a
// single open and the first window read once.
ID3TagKind DetectID3Tag(TagByteSource& source);
ID3v1Tag ReadID3v1Tag(TagByteSource& source, TextEncoding encoding = TextEncoding::Cp932);
ID3v2Tag ReadID3v2Tag(TagByteSource& source, TextEncoding encoding = TextEncoding::Cp932);

// Sees every frame the walk meets, whether the record keeps it or not: the id as stored (three or four
// bytes), the data as the walk reads it (unsynchronisation undone, the extra bytes that frame flags
// announce left out; empty for a frame too large to read) and the tag's major version, which decides
// the text encodings. Fields beyond the record are read this way, in the same walk as the title.
using ID3v2FrameVisitor = std::function<void(std::span<const std::byte> id, std::span<const std::byte> data,
                                             std::uint8_t majorVersion)>;
ID3v2Tag ReadID3v2Tag(TagByteSource& source, const ID3v2FrameVisitor& eachFrame,
                      TextEncoding encoding = TextEncoding::Cp932);
ID3v2Tag ParseID3v2Tag(std::span<const std::byte> fileStart, const ID3v2FrameVisitor& eachFrame,
                       TextEncoding encoding = TextEncoding::Cp932);

// The largest frame that is read; a larger one leaves its field empty and the walk goes on at the
// frame's declared end.
inline constexpr std::size_t kLargestReadFrame = 2047;

// count bytes of tag data from offset, which moves past what was consumed. With unsynchronised set,
// a 00 right after an FF is dropped (the pair gives FF and counts as one byte of data). A count above
// kLargestReadFrame gives no data but still moves the offset past all count bytes of data.
std::vector<std::byte> ReadTagBytes(TagByteSource& source, std::uint64_t& offset, std::uint64_t count,
                                    bool unsynchronised);

// Pass as encoding to take the encoding from the byte at index (which then moves on by one).
inline constexpr int kEncodingFromData = -1;

// One text of a frame from index on; index moves past the text and its terminator. Encodings 0
// (8-bit text in the encoding given, ended by 00) and 1 (UTF-16 after a byte-order mark, ended by 00 00) hold
// in every version; 2 (UTF-16BE without mark) and 3 (UTF-8) only when majorVersion is 4. Any other encoding
// gives the empty text and leaves index alone.
QString DecodeFrameText(std::span<const std::byte> data, std::size_t& index, int encoding,
                        std::uint8_t majorVersion = 3, TextEncoding textEncoding = TextEncoding::Cp932);

// The numeric value of a year text: blanks, tabs and line feeds are ignored wherever they stand,
// reading stops at the first character that cannot continue a decimal number, the result is rounded
// to the nearest integer (halves to even); no leading number, or one outside 16 bits, gives 0.
std::int16_t YearValue(const QString& text);

}  // namespace saffrel
