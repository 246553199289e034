// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/AudioFileBuilder.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace saffrel::test {

using Bytes = std::vector<std::byte>;

// Builds small audio files in memory for FLAC, Ogg with three codecs, MP4, ASF and AIFF, with the
// wanted tags and length in their headers and filler in place of sound. AudioFile chooses the
// builder by format. The builders make inner blocks first as byte vectors and wrap them outwards,
// because size fields stand before the bytes they count. The helpers at the top append to the end
// of a vector, so the order of the calls is the order in the file, and the container decides
// between big-endian and little-endian.
void PutBE(Bytes& out, std::uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::byte>((value >> shift) & 0xFF));
}

// Lowest byte first: 0x0161 in two bytes becomes 61 01. Bits beyond the width are dropped without
// notice, so the caller must pick a width that fits.
void PutLE(Bytes& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
}

// Writes no terminating NUL; callers that need one append it themselves.
void PutText(Bytes& out, const char* text) {
    for (; *text; ++text) out.push_back(static_cast<std::byte>(*text));
}

namespace {

// The two vectors must be different objects, since inserting a vector's own range into itself is
// not allowed.
void Put(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
void Put(Bytes& out, const QByteArray& more) {
    for (char c : more) out.push_back(static_cast<std::byte>(c));
}
void PutFill(Bytes& out, std::size_t count, unsigned value = 0) {
    out.insert(out.end(), count, static_cast<std::byte>(value));
}

// Multiplies before dividing, so short lengths are not rounded to whole seconds: 2000 ms at 44100
// gives 88200 and 1 ms gives 44. The length must not be negative, as the cast would turn it into a
// huge count.
std::uint64_t Samples(std::int64_t lengthMs, std::uint64_t rate) {
    return static_cast<std::uint64_t>(lengthMs) * rate / 1000;
}

// "7/12" as its two numbers, 0 for a part that is missing or no number.
std::pair<unsigned, unsigned> NumberAndTotal(const QString& text) {
    // Asking value() for a part that is not there gives an empty string, which converts to 0, so
    // "7" becomes 7 and 0.
    const QStringList parts = text.split(QLatin1Char('/'));
    return {parts.value(0).toUInt(), parts.value(1).toUInt()};
}

// ---- Vorbis comments (FLAC, Ogg Vorbis, Opus, Ogg FLAC) -------------------------------------------

Bytes VorbisComments(const AudioTags& tags) {
    // The fields are collected first because their count is written ahead of them. Empty tags are
    // left out and do not add to the count.
    std::vector<QByteArray> fields;
    const std::pair<const char*, const QString*> named[] = {
        {"TITLE=", &tags.title},     {"ARTIST=", &tags.artist}, {"ALBUM=", &tags.album},
        {"COMMENT=", &tags.comment}, {"DATE=", &tags.date},     {"TRACKNUMBER=", &tags.track},
        {"DISCNUMBER=", &tags.disc}};
    for (const auto& [key, value] : named)
        if (!value->isEmpty()) fields.push_back(QByteArray(key) + value->toUtf8());
    // These go in as they are, so each string must already have the form NAME=value.
    for (const QString& more : tags.moreComments) fields.push_back(more.toUtf8());
    Bytes out;
    const QByteArray vendor("saffrel test builder");
    // Lengths here are little-endian even inside FLAC, whose own block headers are big-endian. The
    // framing bit is not added here, because only Ogg Vorbis has one.
    PutLE(out, static_cast<std::uint64_t>(vendor.size()), 4);
    Put(out, vendor);
    PutLE(out, fields.size(), 4);
    for (const QByteArray& field : fields) {
        PutLE(out, static_cast<std::uint64_t>(field.size()), 4);
        Put(out, field);
    }
    return out;
}

// ---- FLAC -----------------------------------------------------------------------------------------

constexpr std::uint64_t kFlacRate = 44100;

// The fields add up to the 34 bytes that FLAC demands for this block.
Bytes StreamInfo(std::int64_t lengthMs) {
    Bytes out;
    PutBE(out, 4096, 2);  // block sizes
    PutBE(out, 4096, 2);
    PutBE(out, 0, 3);  // frame sizes unknown
    PutBE(out, 0, 3);
    // From the top: 20 bits of rate, 3 bits of channels less one, 5 bits of sample size less one
    // and 36 bits of sample count. Two channels are thus stored as 1 and 16 bits as 15. The mask
    // keeps a very long length from running into the sample size.
    const std::uint64_t packed = kFlacRate << 44 | std::uint64_t{1} << 41 | std::uint64_t{15} << 36 |
                                 (Samples(lengthMs, kFlacRate) & 0xFFFFFFFFFULL);
    PutBE(out, packed, 8);  // rate, 2 channels, 16 bits, total samples
    PutFill(out, 16);       // MD5
    return out;
}

// The top bit of the first byte marks the final metadata block, so it must be set on the last
// block of a stream and on no other. The size has 24 bits, so a body of 16 MiB or more would be
// written with a wrong size.
void PutFlacBlock(Bytes& out, unsigned type, const Bytes& body, bool last) {
    out.push_back(static_cast<std::byte>((last ? 0x80 : 0) | type));
    PutBE(out, body.size(), 3);
    Put(out, body);
}

// Everything around the image takes 41 bytes, so the block's 24-bit size leaves room for at most
// 16777174 picture bytes. The image is filler and does not decode as PNG.
Bytes PictureBlock(std::size_t pictureBytes) {
    Bytes out;
    PutBE(out, 3, 4);  // front cover
    const char* mime = "image/png";
    PutBE(out, std::strlen(mime), 4);
    PutText(out, mime);
    PutBE(out, 0, 4);  // no description
    // Width, height, bits per pixel and number of palette colours, which is 0 for a picture
    // without a palette.
    PutBE(out, 1, 4);
    PutBE(out, 1, 4);
    PutBE(out, 24, 4);
    PutBE(out, 0, 4);
    PutBE(out, pictureBytes, 4);
    PutFill(out, pictureBytes, 0x5A);
    return out;
}

// Starts with the sync code of a frame with fixed block size, followed by filler. That is enough
// to mark where audio begins, but it cannot be decoded.
void PutFlacFrames(Bytes& out) {
    out.push_back(std::byte{0xFF});
    out.push_back(std::byte{0xF8});
    PutFill(out, 62, 0x11);
}

// StreamInfo has to be the first block. The picture stands before the comments, so a reader must
// get past all of it to reach the tags. The padding closes the metadata, so it is the block marked
// last.
Bytes Flac(const AudioTags& tags, std::int64_t lengthMs, std::size_t pictureBytes) {
    Bytes out;
    PutText(out, "fLaC");
    PutFlacBlock(out, 0, StreamInfo(lengthMs), false);
    if (pictureBytes > 0) PutFlacBlock(out, 6, PictureBlock(pictureBytes), false);
    PutFlacBlock(out, 4, VorbisComments(tags), false);
    PutFlacBlock(out, 1, Bytes(16, std::byte{0}), true);  // padding
    PutFlacFrames(out);
    return out;
}

// ---- Ogg ------------------------------------------------------------------------------------------

std::uint32_t OggCrc(const Bytes& page) {
    // Table for the CRC that Ogg uses: polynomial 04C11DB7 with the highest bit first, built once
    // on the first call.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000U) ? (r << 1) ^ 0x04C11DB7U : r << 1;
            t[i] = r;
        }
        return t;
    }();
    // Starts at 0 and has no final inversion, unlike the CRC-32 of zip files. The page's own CRC
    // field must still be zero when this runs.
    std::uint32_t crc = 0;
    for (std::byte b : page) crc = (crc << 8) ^ table[((crc >> 24) ^ static_cast<std::uint32_t>(b)) & 0xFF];
    return crc;
}

// Writes one logical stream. The serial number is fixed and the page count runs on from call to
// call, so a file needs one writer and its calls in stream order, with first set on the opening
// call and last on the closing one.
class OggWriter {
  public:
    // The packets go onto as many pages as their lacing needs; granule stands on the last page,
    // pages on which no packet ends carry -1.
    void Pages(const std::vector<Bytes>& packets, std::int64_t granule, bool first, bool last) {
        std::vector<unsigned> lacing;
        std::vector<bool> ends;  // whether the packet ends with this lacing value
        Bytes data;
        for (const Bytes& packet : packets) {
            std::size_t left = packet.size();
            // A packet's length is written as values of 255 and a smaller one that ends it: 600
            // bytes give 255, 255, 90. A length of exactly 510 gives 255, 255, 0; without that 0
            // the packet would run on into the next one.
            while (left >= 255) {
                lacing.push_back(255);
                ends.push_back(false);
                left -= 255;
            }
            lacing.push_back(static_cast<unsigned>(left));
            ends.push_back(true);
            Put(data, packet);
        }
        std::size_t at = 0;
        std::size_t dataAt = 0;
        bool continued = false;
        while (at < lacing.size()) {
            // A page holds at most 255 lacing values and so at most 65025 bytes of data; longer
            // input continues on the next page.
            const std::size_t count = std::min<std::size_t>(255, lacing.size() - at);
            const bool lastPage = at + count == lacing.size();
            bool anyEnds = false;
            std::size_t bytes = 0;
            for (std::size_t i = at; i < at + count; ++i) {
                anyEnds = anyEnds || ends[i];
                bytes += lacing[i];
            }
            Bytes page;
            PutText(page, "OggS");
            page.push_back(std::byte{0});
            // Flag bits: 1 for a page that continues a packet, 2 for the first page of the stream,
            // 4 for its last. The latter two are set once even if the call fills several pages.
            unsigned type = continued ? 0x01 : 0;
            if (first && at == 0) type |= 0x02;
            if (last && lastPage) type |= 0x04;
            page.push_back(static_cast<std::byte>(type));
            // The cast turns -1 into eight FF bytes.
            PutLE(page, static_cast<std::uint64_t>(lastPage ? granule : anyEnds ? granule : -1), 8);
            PutLE(page, kSerial, 4);
            PutLE(page, sequence_++, 4);
            PutLE(page, 0, 4);  // CRC, below
            page.push_back(static_cast<std::byte>(count));
            for (std::size_t i = at; i < at + count; ++i) page.push_back(static_cast<std::byte>(lacing[i]));
            page.insert(page.end(), data.begin() + static_cast<std::ptrdiff_t>(dataAt),
                        data.begin() + static_cast<std::ptrdiff_t>(dataAt + bytes));
            // The checksum covers the whole page, so it comes after everything else and is patched
            // in at offset 22: 4 bytes of magic, 1 of version, 1 of flags, 8 of granule, 4 of
            // serial and 4 of sequence.
            const std::uint32_t crc = OggCrc(page);
            for (int i = 0; i < 4; ++i)
                page[22 + static_cast<std::size_t>(i)] = static_cast<std::byte>((crc >> (8 * i)) & 0xFF);
            Put(out_, page);
            // If the page's last lacing value does not end its packet, the next page has to say
            // that it continues one.
            continued = !ends[at + count - 1];
            dataAt += bytes;
            at += count;
        }
    }
    // Moves the bytes out, so this is the last call on a writer.
    Bytes Take() { return std::move(out_); }

  private:
    static constexpr std::uint32_t kSerial = 0x5AFF5E1;
    std::uint32_t sequence_ = 0;
    Bytes out_;
};

// Covers the openings of the codec headers, such as the byte 1 before "vorbis"; Opus passes an
// empty list because its magic comes first.
Bytes Prefixed(std::initializer_list<unsigned> head, const char* magic, const Bytes& body) {
    Bytes out;
    for (unsigned b : head) out.push_back(static_cast<std::byte>(b));
    PutText(out, magic);
    Put(out, body);
    return out;
}

Bytes OggVorbis(const AudioTags& tags, std::int64_t lengthMs) {
    constexpr std::uint64_t rate = 44100;
    Bytes ident;
    PutLE(ident, 0, 4);  // version
    ident.push_back(std::byte{2});
    PutLE(ident, rate, 4);
    // Highest, nominal and lowest bit rate; 0 means that none is given.
    PutLE(ident, 0, 4);
    PutLE(ident, 128000, 4);
    PutLE(ident, 0, 4);
    // Each half is a power of two: 8 gives 256 and 11 gives 2048.
    ident.push_back(std::byte{0xB8});  // block sizes 256 and 2048
    ident.push_back(std::byte{1});
    Bytes comment = VorbisComments(tags);
    comment.push_back(std::byte{1});  // framing bit
    Bytes setup(40, std::byte{0x42});
    OggWriter ogg;
    // Vorbis wants its identification header alone on the first page and audio to begin on a new
    // page, hence three separate calls. Header pages carry granule 0.
    ogg.Pages({Prefixed({1}, "vorbis", ident)}, 0, true, false);
    ogg.Pages({Prefixed({3}, "vorbis", comment), Prefixed({5}, "vorbis", setup)}, 0, false, false);
    // The length comes from the granule of the last page, which is the total of samples: 88200 for
    // 2000 ms.
    ogg.Pages({Bytes(200, std::byte{0x33})}, static_cast<std::int64_t>(Samples(lengthMs, rate)), false, true);
    return ogg.Take();
}

Bytes OggOpus(const AudioTags& tags, std::int64_t lengthMs) {
    // Samples that a decoder throws away at the start. Opus counts them in the granule, so they
    // are added at the end and a reader takes them off again: 2000 ms ends at 96000 + 312 = 96312.
    constexpr std::uint64_t preSkip = 312;
    Bytes head;
    head.push_back(std::byte{1});  // version
    head.push_back(std::byte{2});
    PutLE(head, preSkip, 2);
    // The input rate is only information, as Opus granules count at 48 kHz in any case. The gain
    // and the channel mapping family follow, both 0.
    PutLE(head, 48000, 4);
    PutLE(head, 0, 2);
    head.push_back(std::byte{0});
    OggWriter ogg;
    ogg.Pages({Prefixed({}, "OpusHead", head)}, 0, true, false);
    ogg.Pages({Prefixed({}, "OpusTags", VorbisComments(tags))}, 0, false, false);
    ogg.Pages({Bytes(120, std::byte{0x44})}, static_cast<std::int64_t>(preSkip + Samples(lengthMs, 48000)),
              false, true);
    return ogg.Take();
}

Bytes OggFlac(const AudioTags& tags, std::int64_t lengthMs) {
    Bytes first;
    first.push_back(std::byte{1});  // mapping version 1.0
    first.push_back(std::byte{0});
    // Must match the number of header packets after this one, which is just the comment packet.
    PutBE(first, 1, 2);  // one header packet follows
    PutText(first, "fLaC");
    PutFlacBlock(first, 0, StreamInfo(lengthMs), false);
    Bytes comment;
    // The last flag sits on the comment block, since no further metadata follows before the
    // frames.
    PutFlacBlock(comment, 4, VorbisComments(tags), true);
    Bytes frames;
    PutFlacFrames(frames);
    OggWriter ogg;
    ogg.Pages({Prefixed({0x7F}, "FLAC", first)}, 0, true, false);
    ogg.Pages({comment}, 0, false, false);
    ogg.Pages({frames}, static_cast<std::int64_t>(Samples(lengthMs, kFlacRate)), false, true);
    return ogg.Take();
}

// ---- MP4 ------------------------------------------------------------------------------------------

Bytes Atom(const char* name, const Bytes& body) {
    // The size counts its own four bytes and the name, so an empty atom has size 8. The name must
    // be exactly four bytes.
    Bytes out;
    PutBE(out, 8 + body.size(), 4);
    PutText(out, name);
    Put(out, body);
    return out;
}

// Joins atoms end to end. A tag item that came back empty adds nothing, so an unset tag leaves no
// atom behind.
Bytes Atoms(std::initializer_list<Bytes> children) {
    Bytes out;
    for (const Bytes& child : children) Put(out, child);
    return out;
}

Bytes TextItem(const char* name, const QString& text) {
    if (text.isEmpty()) return {};
    Bytes data;
    PutBE(data, 1, 4);  // UTF-8
    PutBE(data, 0, 4);  // locale
    Put(data, text.toUtf8());
    return Atom(name, Atom("data", data));
}

// trkn and disk: reserved, number, total, and for trkn two more reserved bytes; implicit type.
Bytes NumberItem(const char* name, const QString& text, bool trailingPad) {
    if (text.isEmpty()) return {};
    // "7/12" becomes 00 00 00 07 00 0C, with two more zero bytes for trkn. Text without a total
    // gives a total of 0.
    const auto [number, total] = NumberAndTotal(text);
    Bytes data;
    PutBE(data, 0, 4);  // implicit
    PutBE(data, 0, 4);  // locale
    PutBE(data, 0, 2);
    PutBE(data, number, 2);
    PutBE(data, total, 2);
    if (trailingPad) PutBE(data, 0, 2);
    return Atom(name, Atom("data", data));
}

Bytes Mp4(const AudioTags& tags, std::int64_t lengthMs) {
    constexpr std::uint64_t timescale = 44100;
    const std::uint64_t duration = Samples(lengthMs, timescale);
    Bytes ftyp;
    PutText(ftyp, "M4A ");
    PutBE(ftyp, 0, 4);
    PutText(ftyp, "M4A isommp42");
    Bytes mvhd;
    PutBE(mvhd, 0, 4);  // version, flags
    PutBE(mvhd, 0, 8);  // times
    // The movie header counts in milliseconds, so lengthMs is its duration unchanged, while the
    // media header further down gives the same length in 44100ths of a second.
    PutBE(mvhd, 1000, 4);
    PutBE(mvhd, static_cast<std::uint64_t>(lengthMs), 4);
    PutBE(mvhd, 0x00010000, 4);
    PutBE(mvhd, 0x0100, 2);
    // Reserved bytes, the matrix and the predefined fields, all zero. They matter for the size:
    // the body has to come to 100 bytes in version 0.
    PutFill(mvhd, 10 + 36 + 24);
    PutBE(mvhd, 2, 4);
    Bytes tkhd;
    PutBE(tkhd, 7, 4);
    PutFill(tkhd, 80);
    Bytes mdhd;
    PutBE(mdhd, 0, 4);
    PutBE(mdhd, 0, 8);
    PutBE(mdhd, timescale, 4);
    PutBE(mdhd, duration, 4);
    // Three letters of five bits, each counted from a = 1: u is 21, n is 14 and d is 4, which
    // packs to 0x55C4.
    PutBE(mdhd, 0x55C4, 2);  // und
    PutBE(mdhd, 0, 2);
    Bytes hdlr;
    PutBE(hdlr, 0, 8);
    // Marks the track as sound, which is how a reader finds the audio track.
    PutText(hdlr, "soun");
    PutFill(hdlr, 13);
    Bytes mp4a;
    PutFill(mp4a, 6);
    PutBE(mp4a, 1, 2);
    PutFill(mp4a, 8);
    PutBE(mp4a, 2, 2);  // channels
    PutBE(mp4a, 16, 2);
    PutBE(mp4a, 0, 4);
    // The rate is a 16.16 fixed-point number, so the whole hertz go into the upper half.
    PutBE(mp4a, timescale << 16, 4);
    Bytes stsd;
    PutBE(stsd, 0, 4);
    PutBE(stsd, 1, 4);
    Put(stsd, Atom("mp4a", mp4a));
    // Version and flags followed by an entry count of 0. The sample tables are therefore empty and
    // do not point into mdat; stsz needs four bytes more for its common sample size.
    const Bytes empty8(8, std::byte{0});
    const Bytes stbl = Atom("stbl", Atoms({Atom("stsd", stsd), Atom("stts", empty8), Atom("stsc", empty8),
                                           Atom("stsz", Bytes(12, std::byte{0})), Atom("stco", empty8)}));
    const Bytes minf = Atom("minf", Atoms({Atom("smhd", empty8), stbl}));
    const Bytes trak = Atom(
        "trak",
        Atoms({Atom("tkhd", tkhd), Atom("mdia", Atoms({Atom("mdhd", mdhd), Atom("hdlr", hdlr), minf}))}));
    Bytes metaHdlr;
    PutBE(metaHdlr, 0, 8);
    // This handler type marks the atom as holding iTunes-style tags, which is where ilst is looked
    // for.
    PutText(metaHdlr, "mdirappl");
    PutFill(metaHdlr, 9);
    // Most of these names are split into two literals because a hex escape takes in all hex digits
    // that follow it: the A of ART, a of alb, c of cmt and d of day would join A9. The n of nam is
    // no hex digit, so that name can stay whole.
    const Bytes ilst =
        Atom("ilst", Atoms({TextItem("\xA9nam", tags.title),
                            TextItem("\xA9"
                                     "ART",
                                     tags.artist),
                            TextItem("\xA9"
                                     "alb",
                                     tags.album),
                            TextItem("\xA9"
                                     "cmt",
                                     tags.comment),
                            TextItem("\xA9"
                                     "day",
                                     tags.date),
                            NumberItem("trkn", tags.track, true), NumberItem("disk", tags.disc, false)}));
    Bytes meta;
    PutBE(meta, 0, 4);  // a full atom: version and flags
    Put(meta, Atom("hdlr", metaHdlr));
    Put(meta, ilst);
    const Bytes moov = Atom("moov", Atoms({Atom("mvhd", mvhd), trak, Atom("udta", Atom("meta", meta))}));
    return Atoms({Atom("ftyp", ftyp), moov, Atom("mdat", Bytes(256, std::byte{0x21}))});
}

// ---- ASF ------------------------------------------------------------------------------------------

// A GUID as ASF stores it: the first three fields little-endian.
Bytes Guid(std::uint32_t a, std::uint16_t b, std::uint16_t c, std::uint64_t d) {
    // The header object's GUID, 75B22630-668E-11CF and so on, starts 30 26 B2 75 8E 66 CF 11, and
    // its last eight bytes keep their order.
    Bytes out;
    PutLE(out, a, 4);
    PutLE(out, b, 2);
    PutLE(out, c, 2);
    PutBE(out, d, 8);
    return out;
}

Bytes AsfObject(const Bytes& guid, const Bytes& body) {
    Bytes out = guid;
    // The size includes the 16 bytes of the GUID and its own 8.
    PutLE(out, 24 + body.size(), 8);
    Put(out, body);
    return out;
}

Bytes Utf16Z(const QString& text) {
    Bytes out;
    // Characters outside the basic plane are two QChars and so go out as a surrogate pair. The
    // terminator is part of the result, so an empty text is 2 bytes long and sizes taken from it
    // count the zero.
    for (QChar c : text) PutLE(out, c.unicode(), 2);
    PutLE(out, 0, 2);
    return out;
}

Bytes Asf(const AudioTags& tags, std::int64_t lengthMs) {
    constexpr std::uint64_t prerollMs = 3000;
    Bytes file;
    PutFill(file, 16, 0x01);                                                     // file id
    PutLE(file, 0, 8);                                                           // file size
    PutLE(file, 0, 8);                                                           // creation date
    PutLE(file, 1, 8);                                                           // data packets
    // The play duration includes the preroll, which a reader takes off again: for 2000 ms it
    // stores 5000 ms, or 50000000 units, and 3000 ms come off.
    PutLE(file, (static_cast<std::uint64_t>(lengthMs) + prerollMs) * 10000, 8);  // play duration, 100 ns
    PutLE(file, static_cast<std::uint64_t>(lengthMs) * 10000, 8);                // send duration
    PutLE(file, prerollMs, 8);
    PutLE(file, 2, 4);  // seekable
    // Smallest and largest packet size, which must be equal in ASF, then the highest bit rate.
    PutLE(file, 3200, 4);
    PutLE(file, 3200, 4);
    PutLE(file, 128000, 4);
    const Bytes title = Utf16Z(tags.title), author = Utf16Z(tags.artist), copyright = Utf16Z(QString()),
                description = Utf16Z(tags.comment), rating = Utf16Z(QString());
    Bytes content;
    // All five lengths come first and then the texts, so both loops must use the same order.
    for (const Bytes* text : {&title, &author, &copyright, &description, &rating})
        PutLE(content, text->size(), 2);
    for (const Bytes* text : {&title, &author, &copyright, &description, &rating}) Put(content, *text);
    Bytes extended;
    struct Attribute {
        QString name;
        unsigned type;  // 0 a Unicode string, 3 a DWORD
        Bytes value;
    };
    std::vector<Attribute> attributes;
    if (!tags.album.isEmpty()) attributes.push_back({QStringLiteral("WM/AlbumTitle"), 0, Utf16Z(tags.album)});
    if (!tags.date.isEmpty()) attributes.push_back({QStringLiteral("WM/Year"), 0, Utf16Z(tags.date)});
    if (!tags.track.isEmpty()) {
        Bytes number;
        // The number is stored as a DWORD, so the total in "7/12" is dropped here, whereas the
        // disc below keeps its text whole.
        PutLE(number, NumberAndTotal(tags.track).first, 4);
        attributes.push_back({QStringLiteral("WM/TrackNumber"), 3, number});
    }
    if (!tags.disc.isEmpty()) attributes.push_back({QStringLiteral("WM/PartOfSet"), 0, Utf16Z(tags.disc)});
    PutLE(extended, attributes.size(), 2);
    for (const Attribute& attribute : attributes) {
        const Bytes n = Utf16Z(attribute.name);
        PutLE(extended, n.size(), 2);
        Put(extended, n);
        PutLE(extended, attribute.type, 2);
        PutLE(extended, attribute.value.size(), 2);
        Put(extended, attribute.value);
    }
    Bytes stream = Guid(0xF8699E40, 0x5B4D, 0x11CF, 0xA8FD00805F5C442BULL);  // audio
    Put(stream, Guid(0x20FB5700, 0x5B55, 0x11CF, 0xA8FD00805F5C442BULL));    // no error correction
    PutLE(stream, 0, 8);
    // The fields from the codec number on add up to these 18 bytes: 2 + 2 + 4 + 4 + 2 + 2 + 2.
    PutLE(stream, 18, 4);  // the format below
    PutLE(stream, 0, 4);
    PutLE(stream, 1, 2);  // stream 1
    PutLE(stream, 0, 4);
    PutLE(stream, 0x0161, 2);  // Windows Media Audio 9
    PutLE(stream, 2, 2);
    PutLE(stream, 44100, 4);
    // Bytes per second, which match the 128000 bits per second in the file properties.
    PutLE(stream, 16000, 4);
    PutLE(stream, 3200, 2);
    PutLE(stream, 16, 2);
    PutLE(stream, 0, 2);
    Bytes objects = AsfObject(Guid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365ULL), file);
    Put(objects, AsfObject(Guid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE600C00C205365ULL), stream));
    Put(objects, AsfObject(Guid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6CULL), content));
    Put(objects, AsfObject(Guid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850ULL), extended));
    Bytes header;
    // Must equal the number of objects joined above: file properties, stream, content and extended
    // content.
    PutLE(header, 4, 4);  // objects
    header.push_back(std::byte{1});
    header.push_back(std::byte{2});
    Put(header, objects);
    Bytes out = AsfObject(Guid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6CULL), header);
    Bytes data = Guid(0x75B22636, 0x668E, 0x11CF, 0xA6D900AA0062CE6CULL);
    // The size is written by hand: 24 for GUID and size, 26 for the file id, packet count and two
    // reserved bytes, and 64 for the filler.
    PutLE(data, 24 + 26 + 64, 8);
    // The same file id as in the file properties, since the two must agree.
    PutFill(data, 16, 0x01);
    PutLE(data, 1, 8);
    data.push_back(std::byte{1});
    data.push_back(std::byte{1});
    PutFill(data, 64, 0x55);
    Put(out, data);
    return out;
}

// ---- AIFF -----------------------------------------------------------------------------------------

void PutSynchsafe(Bytes& out, std::uint64_t n) {
    // Four bytes of seven bits each, so the top bit stays clear: 300 becomes 00 00 02 2C. Sizes
    // from 2 to the 28th upwards lose their high bits.
    for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<std::byte>((n >> shift) & 0x7F));
}

// An ID3v2.4 tag of UTF-8 text frames.
Bytes Id3v24(const AudioTags& tags) {
    Bytes frames;
    const auto frame = [&frames](const char* id, const Bytes& body) {
        // An unset tag arrives as an empty body and gets no frame at all.
        if (body.empty()) return;
        PutText(frames, id);
        PutSynchsafe(frames, body.size());
        PutBE(frames, 0, 2);
        Put(frames, body);
    };
    const auto text = [](const QString& value) {
        Bytes out;
        if (value.isEmpty()) return out;
        // Encoding byte 3 stands for UTF-8 and belongs to the body, so the frame size counts it.
        out.push_back(std::byte{3});
        Put(out, value.toUtf8());
        return out;
    };
    frame("TIT2", text(tags.title));
    frame("TPE1", text(tags.artist));
    frame("TALB", text(tags.album));
    frame("TDRC", text(tags.date));
    frame("TRCK", text(tags.track));
    frame("TPOS", text(tags.disc));
    if (!tags.comment.isEmpty()) {
        Bytes comm{std::byte{3}};
        PutText(comm, "eng");
        comm.push_back(std::byte{0});  // empty description
        Put(comm, tags.comment.toUtf8());
        frame("COMM", comm);
    }
    Bytes out;
    PutText(out, "ID3");
    PutBE(out, 0x0400, 2);
    out.push_back(std::byte{0});
    // The size leaves out the ten bytes of the tag header, so a tag without frames says 0.
    PutSynchsafe(out, frames.size());
    Put(out, frames);
    return out;
}

// The rate as the 80-bit extended float of the COMM chunk.
Bytes Extended(std::uint64_t rate) {
    int exponent = 63;
    // Shifts until the top bit is set, because this format stores the leading 1 openly. For 44100
    // that takes 48 shifts: the exponent is 15, stored as 0x400E, and the mantissa starts with
    // AC44. The rate must not be 0, or the loop would not end.
    while (!(rate & (std::uint64_t{1} << 63))) {
        rate <<= 1;
        --exponent;
    }
    Bytes out;
    const int biasedExponent = 16383 + exponent;
    PutBE(out, static_cast<std::uint64_t>(biasedExponent), 2);
    PutBE(out, rate, 8);
    return out;
}

void PutChunk(Bytes& out, const char* id, const Bytes& body) {
    PutText(out, id);
    PutBE(out, body.size(), 4);
    Put(out, body);
    // Chunks start at even offsets, so an odd body gets a zero byte that the size above does not
    // count.
    if (body.size() % 2) out.push_back(std::byte{0});
}

Bytes Aiff(const AudioTags& tags, std::int64_t lengthMs) {
    constexpr std::uint64_t rate = 44100;
    Bytes comm;
    PutBE(comm, 2, 2);
    // AIFF counts sample frames, so the two channels do not double the number.
    PutBE(comm, Samples(lengthMs, rate), 4);
    PutBE(comm, 16, 2);
    Put(comm, Extended(rate));
    Bytes ssnd;
    // Offset and block size, both 0, stand before the sample data and count as part of the chunk.
    PutBE(ssnd, 0, 8);
    PutFill(ssnd, 64, 0x10);
    Bytes body;
    PutText(body, "AIFF");
    PutChunk(body, "COMM", comm);
    PutChunk(body, "SSND", ssnd);
    // Written even when no tag is set; the chunk then holds only the ten-byte tag header.
    PutChunk(body, "ID3 ", Id3v24(tags));
    Bytes out;
    PutText(out, "FORM");
    // Counts the "AIFF" mark and all chunks with their padding, but not the eight bytes of FORM
    // and this size.
    PutBE(out, body.size(), 4);
    Put(out, body);
    return out;
}

}  // namespace

std::vector<std::byte> AudioFile(AudioFormat format, const AudioTags& tags, std::int64_t lengthMs) {
    switch (format) {
        case AudioFormat::Flac:
            return Flac(tags, lengthMs, 0);
        case AudioFormat::OggVorbis:
            return OggVorbis(tags, lengthMs);
        case AudioFormat::OggOpus:
            return OggOpus(tags, lengthMs);
        case AudioFormat::OggFlac:
            return OggFlac(tags, lengthMs);
        case AudioFormat::Mp4:
            return Mp4(tags, lengthMs);
        case AudioFormat::Asf:
            return Asf(tags, lengthMs);
        case AudioFormat::Aiff:
            return Aiff(tags, lengthMs);
    }
    // Reached only with a value outside the enumerators above; the result is then empty.
    return {};
}

std::vector<std::byte> FlacWithPicture(const AudioTags& tags, std::size_t pictureBytes) {
    // The length is fixed at 2000 ms, and a size of 0 gives a file without a picture block.
    return Flac(tags, 2000, pictureBytes);
}

// Returns the extension without a dot. The three Ogg codecs get different ones, so a name built
// from it tells them apart.
const char* AudioExtension(AudioFormat format) {
    switch (format) {
        case AudioFormat::Flac:
            return "flac";
        case AudioFormat::OggVorbis:
            return "ogg";
        case AudioFormat::OggOpus:
            return "opus";
        case AudioFormat::OggFlac:
            return "oga";
        case AudioFormat::Mp4:
            return "m4a";
        case AudioFormat::Asf:
            return "wma";
        case AudioFormat::Aiff:
            return "aiff";
    }
    return "";
}

}  // namespace saffrel::test
