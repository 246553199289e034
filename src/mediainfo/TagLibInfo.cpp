// SPDX-License-Identifier: GPL-3.0-or-later
// Titles of FLAC, Ogg (Vorbis, Opus, FLAC, Speex), MP4, ASF and AIFF files through TagLib, the only
// place of the program that knows the library.
//
// TagLib parses whatever it is given; what it is given is ours to bound:
// - Files are read through BoundedStream, never by name: the path is checked to be a regular file
//   before it is opened, every read is clamped to the file's size, and one reading may take at most
//   kMaxBytes in kMaxCalls reads. After that, and for a seek before the start (a size that lied), the
//   stream reads as ended, which every parser of TagLib takes as the end of the file.
// - TagLib's MP4 reader descends into nested atoms by recursion, one level per atom header read,
//   without a limit: 100,000 nested "moov" headers overflow the stack. The stream refuses to read
//   once the stack has grown kMaxStackGrowth below the reading's entry, which ends the descent.
// - TagLib's ASF reader adds one attribute, about a kilobyte, for each that a 16-bit count promises,
//   whether the bytes are there or not: 3 KB of header cost 60 MB. The stream knows the counts by the
//   reads that fetch them (the object's GUID, its size, then the count) and lowers each to what the
//   rest of the file can hold in records of the smallest size, and all of them together to
//   kMaxAsfAttributes; an honest count is never changed.
// - The ID3v2 reader descends into the frames embedded in chapter frames (CHAP, CTOC) in the same
//   way, from memory. FlatFrameFactory keeps those frames unparsed; that is why AIFF files, whose
//   TagLib reader offers no frame factory, are walked here and only their ID3 chunk handed over.

#include "mediainfo/TagLibInfo.h"

#include <sys/stat.h>
#include <QFile>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>

#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tfile.h>
#include <taglib/tiostream.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>

#include "mediainfo/ReaderFile.h"
#include "platform/SpaceTrim.h"

namespace saffrel {
namespace {

// Far beyond any tag with its pictures, which TagLib reads in full; a FLAC picture block alone
// can hold 16 MiB.
constexpr std::uint64_t kMaxBytes = std::uint64_t{64} * 1024 * 1024;
// A real file needs a few dozen reads; a walk over millions of empty chunks needs this many.
constexpr std::uint64_t kMaxCalls = std::uint64_t{64} * 1024;
// Real files nest a dozen levels deep; TagLib's frames take a few hundred bytes each.
constexpr std::uintptr_t kMaxStackGrowth = std::uintptr_t{256} * 1024;
// Far beyond the attributes of any real ASF tag.
constexpr std::uint64_t kMaxAsfAttributes = 8192;

enum class Format { None, Flac, Ogg, Mp4, Asf, Aiff, Opus };

// The smallest record of the ASF objects that hold attributes, by the object's GUID; 0 for any other
// object. A descriptor of the extended content description holds a name length, a type and a value
// length (two bytes each); a record of the metadata and metadata library objects holds two reserved
// bytes, a stream number, a name length, a type and a 4-byte data length.
std::uint64_t AsfRecordSize(std::span<const char> guid) {
    static const std::pair<const char*, std::uint64_t> kObjects[] = {
        {"\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 6},
        {"\xEA\xCB\xF8\xC5\xAF\x5B\x77\x48\x84\x67\xAA\x8C\x44\xFA\x4C\xCA", 12},
        {"\x94\x1C\x23\x44\x98\x94\xD1\x49\xA1\x41\x1D\x13\x4E\x45\x70\x54", 12},
    };
    for (const auto& [bytes, size] : kObjects)
        if (guid.size() == 16 && std::memcmp(guid.data(), bytes, 16) == 0) return size;
    return 0;
}

Format FormatOfKind(const QString& kind) {
    static const std::pair<const char*, Format> kKinds[] = {
        {"FLAC", Format::Flac}, {"OGG", Format::Ogg}, {"OPUS", Format::Opus}, {"M4A", Format::Mp4},
        {"MP4", Format::Mp4},   {"WMA", Format::Asf}, {"AIFF", Format::Aiff},
    };
    for (const auto& [name, format] : kKinds)
        if (kind == QLatin1StringView(name)) return format;
    return Format::None;
}

std::uintptr_t StackHere() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

class BoundedStream : public TagLib::IOStream {
  public:
    // stackBase: the frame of the reading's entry, against which the depth of TagLib's descent
    // is measured (the stack grows downwards). The file's window serves the many small reads of a
    // header walk with one read from the disk.
    BoundedStream(ReaderFile& file, std::uintptr_t stackBase)
        : file_(file),
          size_(std::min<std::uint64_t>(file.Size(), static_cast<std::uint64_t>(LONG_MAX))),
          stackBase_(stackBase) {}

    const TagLibReadCount& Count() const { return count_; }
    void WatchAsfCounts() { watchAsf_ = true; }

    TagLib::FileName name() const override { return ""; }

    TagLib::ByteVector readBlock(unsigned long length) override {
        // Reads at the end count too: a walk that goes on reading nothing must also stop.
        ++count_.calls;
        if (length == 0 || position_ >= size_ || count_.calls > kMaxCalls) return {};
        const std::uint64_t wanted = std::min<std::uint64_t>(length, size_ - position_);
        if (count_.bytes + wanted > kMaxBytes) return {};
        if (stackBase_ > StackHere() && stackBase_ - StackHere() > kMaxStackGrowth) return {};
        // TagLib sizes its byte vectors in unsigned int.
        const auto n = static_cast<unsigned int>(std::min<std::uint64_t>(wanted, UINT_MAX));
        TagLib::ByteVector out(n, '\0');
        if (!file_.ReadAt(position_, std::as_writable_bytes(std::span<char>(out.data(), n)))) return {};
        position_ += n;
        count_.bytes += n;
        if (watchAsf_) BoundAsfCount(out);
        return out;
    }

    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }

    void seek(long offset, Position p) override {
        const long base = p == Beginning ? 0
                          : p == Current ? static_cast<long>(position_)
                                         : static_cast<long>(size_);
        long target = 0;
        // A target before the start or past what a long holds comes from a size that lied; the
        // stream then reads as ended, so a walk that would otherwise stand still stops.
        if (__builtin_add_overflow(base, offset, &target) || target < 0) {
            position_ = size_;
            return;
        }
        position_ = static_cast<std::uint64_t>(target);
    }

    long tell() const override { return static_cast<long>(std::min<std::uint64_t>(position_, LONG_MAX)); }
    long length() override { return static_cast<long>(size_); }
    void truncate(long) override {}

  private:
    // TagLib reads an object's GUID, then its size, then (for the objects that hold attributes) the
    // count, each on its own.
    void BoundAsfCount(TagLib::ByteVector& read) {
        const std::size_t n = read.size();
        if (n == 16) {
            asfRecord_ = AsfRecordSize(std::span<const char>(read.data(), n));
            asfStage_ = asfRecord_ != 0 ? AsfStage::Guid : AsfStage::None;
            return;
        }
        if (asfStage_ == AsfStage::Guid && n == 8) {
            asfStage_ = AsfStage::Size;
            return;
        }
        if (asfStage_ == AsfStage::Size && n == 2) {
            const std::uint64_t promised = read.toUShort(false);
            const std::uint64_t allowed =
                std::min({promised, (size_ - position_) / asfRecord_, kMaxAsfAttributes - asfAttributes_});
            asfAttributes_ += allowed;
            if (allowed < promised) {
                read[0] = static_cast<char>(allowed & 0xFF);
                read[1] = static_cast<char>(allowed >> 8);
            }
        }
        asfStage_ = AsfStage::None;
    }

    ReaderFile& file_;
    std::uint64_t size_;
    std::uintptr_t stackBase_;
    std::uint64_t position_ = 0;
    TagLibReadCount count_;
    enum class AsfStage { None, Guid, Size };
    bool watchAsf_ = false;
    AsfStage asfStage_ = AsfStage::None;
    std::uint64_t asfRecord_ = 0;
    std::uint64_t asfAttributes_ = 0;
};

// Keeps chapter frames, and the frames they embed, unparsed.
class FlatFrameFactory : public TagLib::ID3v2::FrameFactory {
  public:
    static const FlatFrameFactory& Instance() {
        static const FlatFrameFactory factory;
        return factory;
    }

  protected:
    // The header's class is protected within Frame, so its type is taken from the base's member.
    template <class>
    struct ArgumentOf;
    template <class R, class C, class A>
    struct ArgumentOf<R (C::*)(A) const> {
        using type = A;
    };
    using HeaderPointer = ArgumentOf<decltype(&FlatFrameFactory::updateFrame)>::type;

    bool updateFrame(HeaderPointer header) const override {
        const bool known = TagLib::ID3v2::FrameFactory::updateFrame(header);
        const TagLib::ByteVector id = header->frameID();
        if (id == "CHAP" || id == "CTOC") return false;
        return known;
    }
};

// TagLib reports what it passes over to stderr in some builds; a damaged file is no news here.
class QuietListener : public TagLib::DebugListener {
  public:
    void printMessage(const TagLib::String&) override {}
};

void SilenceTagLib() {
    static QuietListener listener;
    static const bool once = (TagLib::setDebugListener(&listener), true);
    (void)once;
}

QString ToQString(const TagLib::String& text) { return QString::fromStdString(text.to8Bit(true)); }

QString FirstValue(const TagLib::PropertyMap& map, const char* key) {
    const auto it = map.find(TagLib::String(key));
    if (it == map.end() || it->second.isEmpty()) return {};
    return ToQString(it->second.front());
}

// "2004-05-01" and "2004" both give 2004.
int LeadingYear(const QString& date) {
    int year = 0;
    for (qsizetype i = 0; i < date.size() && i < 9 && date[i].isDigit() && date[i].unicode() < 0x80; ++i)
        year = year * 10 + (date[i].unicode() - u'0');
    return year;
}

// What one reading took from a file: its tag's properties, and the length when it was asked for.
struct TagReading {
    TagLib::PropertyMap properties;
    qint64 lengthMs = 0;
};

// DATE, failing that YEAR: the formats that name it differently all map to one of these.
QString DateText(const TagLib::PropertyMap& map) {
    QString date = FirstValue(map, "DATE");
    return date.isEmpty() ? FirstValue(map, "YEAR") : date;
}

TagLibDetails DetailsOf(const TagReading& reading) {
    const TagLib::PropertyMap& map = reading.properties;
    TagLibDetails out;
    out.Title = FirstValue(map, "TITLE");
    out.Artist = FirstValue(map, "ARTIST");
    out.Album = FirstValue(map, "ALBUM");
    out.Comment = FirstValue(map, "COMMENT");
    out.Year = LeadingYear(DateText(map));
    out.LengthMs = reading.lengthMs;
    return out;
}

TagReading FromFile(const TagLib::File& file, bool audio) {
    if (!file.isValid()) return {};
    TagReading out{file.properties()};
    // Some formats fill their properties unasked; a reading without them reports no length.
    if (const TagLib::AudioProperties* properties = audio ? file.audioProperties() : nullptr)
        out.lengthMs = std::max(0, properties->lengthInMilliseconds());
    return out;
}

template <class File>
TagReading ReadAs(BoundedStream& stream, bool audio) {
    const File file(&stream, audio, TagLib::AudioProperties::Average);
    return FromFile(file, audio);
}

// The codec of an Ogg stream, from the first packet of its first page.
TagReading ReadOgg(BoundedStream& stream, bool audio) {
    const TagLib::ByteVector head = stream.readBlock(27 + 255 + 8);
    stream.seek(0, TagLib::IOStream::Beginning);
    if (head.size() < 27 || !head.startsWith("OggS")) return {};
    const unsigned int packetStart = 27 + static_cast<unsigned char>(head[26]);
    const TagLib::ByteVector packet = head.mid(packetStart, 8);
    if (packet.startsWith("OpusHead")) return ReadAs<TagLib::Ogg::Opus::File>(stream, audio);
    if (packet.startsWith("\x7F"
                          "FLAC"))
        return ReadAs<TagLib::Ogg::FLAC::File>(stream, audio);
    if (packet.startsWith("Speex   ")) return ReadAs<TagLib::Ogg::Speex::File>(stream, audio);
    return ReadAs<TagLib::Ogg::Vorbis::File>(stream, audio);
}

TagReading ReadFlac(BoundedStream& stream, bool audio) {
    // TagLib's interface wants a mutable factory, but only ever calls its const members.
    auto* factory = const_cast<FlatFrameFactory*>(&FlatFrameFactory::Instance());
    const TagLib::FLAC::File file(&stream, factory, audio, TagLib::AudioProperties::Average);
    return FromFile(file, audio);
}

// A file that is nothing but its stream, for TagLib's ID3v2 reader.
class StreamOnlyFile : public TagLib::File {
  public:
    explicit StreamOnlyFile(TagLib::IOStream* stream) : TagLib::File(stream) {}
    TagLib::Tag* tag() const override { return nullptr; }
    TagLib::AudioProperties* audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

// The 80-bit extended float of the COMM chunk's sample rate.
double ExtendedToDouble(const TagLib::ByteVector& b) {
    const int exponent =
        ((static_cast<unsigned char>(b[0]) & 0x7F) << 8 | static_cast<unsigned char>(b[1])) - 16383;
    std::uint64_t mantissa = 0;
    for (int i = 2; i < 10; ++i) mantissa = mantissa << 8 | static_cast<unsigned char>(b[i]);
    if (mantissa == 0 || exponent < -64 || exponent > 64) return 0;
    const double value = std::ldexp(static_cast<double>(mantissa), exponent - 63);
    return (static_cast<unsigned char>(b[0]) & 0x80) ? -value : value;
}

// TagLib reads whatever part of a cut tag is there and gives the cut texts; only a tag whose
// declared size the file holds is handed over.
bool WholeId3Tag(BoundedStream& stream, std::uint64_t offset, std::uint64_t end) {
    stream.seek(static_cast<long>(offset), TagLib::IOStream::Beginning);
    const TagLib::ByteVector header = stream.readBlock(10);
    if (header.size() < 10 || !header.startsWith("ID3")) return false;
    std::uint64_t size = 0;
    for (int i = 6; i < 10; ++i) size = size << 7 | (static_cast<unsigned char>(header[i]) & 0x7F);
    size += (static_cast<unsigned char>(header[5]) & 0x10) ? 20 : 10;  // the header, and a footer
    return size <= end - offset;
}

// FORM "AIFF" or "AIFC", then chunks of a 4-byte name, a big-endian size and the data, padded to
// an even length. Title and artist live in an "ID3 " chunk; the length follows from the sample
// frames and the rate of the "COMM" chunk.
TagReading ReadAiff(BoundedStream& stream, bool audio) {
    const TagLib::ByteVector form = stream.readBlock(12);
    if (form.size() < 12 || !form.startsWith("FORM") ||
        (form.mid(8, 4) != "AIFF" && form.mid(8, 4) != "AIFC"))
        return {};
    const std::uint64_t end = static_cast<std::uint64_t>(stream.length());
    std::optional<long> tagOffset;
    qint64 lengthMs = 0;
    for (std::uint64_t pos = 12; pos + 8 <= end;) {
        stream.seek(static_cast<long>(pos), TagLib::IOStream::Beginning);
        const TagLib::ByteVector header = stream.readBlock(8);
        if (header.size() < 8) break;
        const std::uint64_t size = header.toUInt(4U, true);
        const TagLib::ByteVector id = header.mid(0, 4);
        if ((id == "ID3 " || id == "id3 ") && !tagOffset) {
            if (WholeId3Tag(stream, pos + 8, end)) tagOffset = static_cast<long>(pos + 8);
        } else if (id == "COMM" && audio && size >= 18) {
            const TagLib::ByteVector comm = stream.readBlock(18);
            if (comm.size() == 18) {
                const double rate = ExtendedToDouble(comm.mid(8, 10));
                const std::uint64_t frames = comm.toUInt(2U, true);
                if (rate >= 1) lengthMs = std::llround(static_cast<double>(frames) * 1000.0 / rate);
            }
        }
        pos += 8 + size + (size & 1);
    }
    TagReading out;
    if (tagOffset) {
        StreamOnlyFile file(&stream);
        const TagLib::ID3v2::Tag tag(&file, *tagOffset, &FlatFrameFactory::Instance());
        out.properties = tag.properties();
    }
    out.lengthMs = lengthMs;
    return out;
}

TagReading ReadFormat(BoundedStream& stream, Format format, bool audio) {
    SilenceTagLib();
    switch (format) {
        case Format::Flac:
            return ReadFlac(stream, audio);
        case Format::Ogg:
            return ReadOgg(stream, audio);
        case Format::Opus:
            return ReadAs<TagLib::Ogg::Opus::File>(stream, audio);
        case Format::Mp4:
            return ReadAs<TagLib::MP4::File>(stream, audio);
        case Format::Asf:
            stream.WatchAsfCounts();
            return ReadAs<TagLib::ASF::File>(stream, audio);
        case Format::Aiff:
            return ReadAiff(stream, audio);
        case Format::None:
            break;
    }
    return {};
}

// Kept out of line, so that the frame it measures from stands above every frame of TagLib's.
[[gnu::noinline]] TagReading ReadSource(ReaderFile& file, Format format, bool audio, TagLibReadCount* count) {
    BoundedStream stream(file, StackHere());
    TagReading out = ReadFormat(stream, format, audio);
    if (count) *count = stream.Count();
    return out;
}

TagReading ReadPath(const QString& path, const QString& kind, bool audio, TagLibReadCount* count) {
    if (count) *count = {};
    const Format format = FormatOfKind(kind);
    if (format == Format::None) return {};
    // Looked at before it is opened: opening a FIFO, even without blocking, would let a writer
    // waiting on it go ahead.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    ReaderFile file(path);
    if (!file.IsOpen() || file.Size() == 0) return {};
    return ReadSource(file, format, audio, count);
}

}  // namespace

MediaInfo ReadTagLibInfo(const QString& path, const QString& kind, TagLibReadCount* count) {
    const TagReading reading = ReadPath(path, kind, false, count);
    return {FirstValue(reading.properties, "TITLE"), FirstValue(reading.properties, "ARTIST")};
}

TagLibDetails ReadTagLibDetails(const QString& path, const QString& kind, TagLibReadCount* count) {
    return DetailsOf(ReadPath(path, kind, true, count));
}

TagLibDetails ParseTagLibDetails(std::span<const std::byte> bytes, const QString& kind,
                                 bool audioProperties) {
    const Format format = FormatOfKind(kind);
    if (format == Format::None || bytes.empty()) return {};
    ReaderFile memory(bytes);
    return DetailsOf(ReadSource(memory, format, audioProperties, nullptr));
}

ExtraMediaFields ReadTagLibExtraFields(const QString& path, const QString& kind, TagLibReadCount* count) {
    const TagLib::PropertyMap map = ReadPath(path, kind, false, count).properties;
    ExtraMediaFields out;
    out.Album = TrimTrailingSpaces(FirstValue(map, "ALBUM")).toString();
    // No year is empty here, where the detail line shows 0, as for the ID3 tags.
    if (const int year = LeadingYear(DateText(map)); year != 0) out.Year = QString::number(year);
    out.Track = LeadingNumber(FirstValue(map, "TRACKNUMBER"));
    out.Disc = LeadingNumber(FirstValue(map, "DISCNUMBER"));
    return out;
}

}  // namespace saffrel
