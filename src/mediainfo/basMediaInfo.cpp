// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediainfo/basMediaInfo.h"

#include "platform/SimpleCase.h"

#include "mediainfo/ReaderFile.h"
#include "mediainfo/TagLibInfo.h"
#include "mediainfo/basHTMLFile.h"
#include "mediainfo/basMediaInfoRecord.h"
#include "platform/SpaceTrim.h"

namespace saffrel {
namespace {

// The size a reader found when it opened the file, so that a load needs no second look at it.
void NoteSize(const ReaderFile& file, std::optional<std::uint64_t>& size) {
    // On a failed open the size stays empty, which callers can tell apart from the 0 of an empty
    // file.
    if (file.IsOpen()) size = file.Size();
}

MediaRecord ReadMP3Record(const QString& path, TextEncoding encoding, std::optional<std::uint64_t>& size) {
    // One open serves the probe and whichever reader follows it: the probe's first window already
    // holds the tag header and usually every text frame, or the first chunks of a RIFF file.
    TagByteSource source(path);
    // Noted before the probe, so the size is reported whichever reader runs next and whether or
    // not a tag turns up.
    NoteSize(source.File(), size);
    switch (DetectID3Tag(source)) {
        case ID3TagKind::V2:
            return ReadID3v2Tag(source, encoding);
        case ID3TagKind::V1:
            return ReadID3v1Tag(source, encoding);
        case ID3TagKind::None:
            break;
    }
    // Without a tag the RIFF reader takes over the same open file. It returns a RIFFInfo even when
    // it finds nothing, so an MP3 with no texts at all shows empty columns, not the "---" that
    // stands for a kind without a reader.
    return ReadRIFFInfo(source.File(), encoding);
}

// Turns the record into the two texts of the list. The visitor has one overload for each
// alternative of MediaRecord, so a new alternative stops the build until it is handled here too.
MediaInfo InfoOf(const MediaRecord& record) {
    struct Visitor {
        MediaInfo operator()(std::monostate) const { return {kNoReaderText, kNoReaderText}; }
        MediaInfo operator()(const ID3v1Tag& tag) const { return {tag.Title, tag.Artist}; }
        MediaInfo operator()(const ID3v2Tag& tag) const { return {tag.Title, tag.Artist}; }
        MediaInfo operator()(const RIFFInfo& riff) const { return {riff.Title, riff.Artist}; }
        MediaInfo operator()(const MIDIInfo& midi) const { return {midi.Title, midi.Copyright}; }
        MediaInfo operator()(const TagLibDetails& tag) const { return {tag.Title, tag.Artist}; }
    };
    return std::visit(Visitor{}, record);
}

// The kind is compared exactly, so it must be spelled as FileKindFromExtension gives it: "midi"
// would not match. AVI, MPEG and WAVE fall through to monostate without the file being opened,
// which also leaves size empty.
MediaRecord ReadRecord(const QString& path, const QString& kind, TextEncoding encoding,
                       std::optional<std::uint64_t>& size) {
    if (kind == QLatin1StringView("MIDI")) {
        ReaderFile file(path);
        NoteSize(file, size);
        return ReadMIDIInfo(file, encoding);
    }
    if (kind == QLatin1StringView("MP3")) return ReadMP3Record(path, encoding, size);
    return std::monostate{};
}

// Works on the list texts only. A record kept beside them still has its trailing spaces, so the
// two can differ at the end.
void TrimInfo(MediaInfo& info) {
    info.Title = TrimTrailingSpaces(info.Title).toString();
    info.Artist = TrimTrailingSpaces(info.Artist).toString();
}

}  // namespace

QString FileKindFromExtension(const QString& extension) {
    // Callers pass the upper-cased extension; comparing its upper-cased form keeps a stray lower-case
    // caller from turning an MP3 into the kind "mp3".
    const QString upper = SimpleUpper(extension);
    struct Entry {
        const char* extension;
        const char* kind;
    };
    static constexpr Entry kTable[] = {
        {"MID", "MIDI"},  {"MIDI", "MIDI"}, {"MP3", "MP3"},   {"AVI", "AVI"},
        {"MPEG", "MPEG"}, {"MPG", "MPEG"},  {"MPE", "MPEG"},  {"WAV", "WAVE"},
        {"WAVE", "WAVE"}, {"HTM", "HTML"},  {"HTML", "HTML"},
    };
    for (const Entry& entry : kTable)
        if (upper == QLatin1StringView(entry.extension)) return QString::fromLatin1(entry.kind);
    // An unknown extension becomes its own kind in lower case, which keeps it apart from the
    // upper-case kinds of the tables. With the extra formats off, "FLAC" gives "flac";
    // IsExtraFormatKind compares exactly and says no, so TagLib is not asked.
    return SimpleLower(extension);
}

QString FileKindFromExtension(const QString& extension, bool extraFormats) {
    // The two tables share no extension, so trying the extra one first never changes a kind that
    // the basic table gives.
    if (extraFormats) {
        const QString upper = SimpleUpper(extension);
        static const std::pair<const char*, const char*> kExtra[] = {
            {"FLAC", "FLAC"}, {"OGG", "OGG"}, {"OGA", "OGG"}, {"OPUS", "OPUS"}, {"M4A", "M4A"},
            {"MP4", "MP4"},   {"M4V", "MP4"}, {"WMA", "WMA"}, {"AIF", "AIFF"},  {"AIFF", "AIFF"},
        };
        for (const auto& [ext, kind] : kExtra)
            if (upper == QLatin1StringView(ext)) return QString::fromLatin1(kind);
    }
    return FileKindFromExtension(extension);
}

const QStringList& MediaKinds() {
    // Built on the first call and kept until the program ends, so the returned reference may be
    // held.
    static const QStringList kinds{QStringLiteral("MP3"), QStringLiteral("MIDI"), QStringLiteral("AVI"),
                                   QStringLiteral("MPEG"), QStringLiteral("WAVE")};
    return kinds;
}

const QStringList& ExtraFormatKinds() {
    static const QStringList kinds{QStringLiteral("FLAC"), QStringLiteral("OGG"), QStringLiteral("OPUS"),
                                   QStringLiteral("M4A"),  QStringLiteral("MP4"), QStringLiteral("WMA"),
                                   QStringLiteral("AIFF")};
    return kinds;
}

const QStringList& MediaKinds(bool extraFormats) {
    // Joined once, whatever the switch says on that first call: 5 + 7 = 12 kinds, from MP3 to
    // AIFF.
    static const QStringList withExtra = MediaKinds() + ExtraFormatKinds();
    return extraFormats ? withExtra : MediaKinds();
}

bool IsMediaKind(const QString& kind) { return MediaKinds().contains(kind, Qt::CaseSensitive); }

MediaRecord ReadMediaRecord(const QString& path, const QString& kind, TextEncoding encoding) {
    std::optional<std::uint64_t> unused;
    return ReadRecord(path, kind, encoding, unused);
}

bool IsMediaKind(const QString& kind, bool extraFormats) {
    return MediaKinds(extraFormats).contains(kind, Qt::CaseSensitive);
}

bool IsExtraFormatKind(const QString& kind) { return ExtraFormatKinds().contains(kind, Qt::CaseSensitive); }

ListInfoWithRecord ReadListInfoWithRecord(const QString& path, const QString& kind, TextEncoding encoding) {
    ListInfoWithRecord out;
    // HTML is handled apart from ReadRecord because its reader passes an error on and has no
    // record; out.record stays monostate. A page has no artist, hence "---" in that column.
    if (kind == QLatin1StringView("HTML")) {
        ReaderFile file(path);
        NoteSize(file, out.result.size);
        HTMLTitleResult page = ReadHTMLTitle(file, encoding);
        out.result.info = {page.title, kNoReaderText};
        out.result.error = std::move(page.error);
    } else if (IsExtraFormatKind(kind)) {
        // TagLib gets the path and not a ReaderFile, so the size stays empty here. The texts must
        // be copied before the details are moved into the record.
        TagLibDetails details = ReadTagLibDetails(path, kind);
        out.result.info = {details.Title, details.Artist};
        out.record = std::move(details);
    } else {
        out.record = ReadRecord(path, kind, encoding, out.result.size);
        out.result.info = InfoOf(out.record);
    }
    TrimInfo(out.result.info);
    return out;
}

ListInfoResult ReadListInfo(const QString& path, const QString& kind, TextEncoding encoding) {
    // A load needs no play time, so TagLib's audio properties stay unread.
    if (IsExtraFormatKind(kind)) {
        ListInfoResult out{ReadTagLibInfo(path, kind), std::nullopt, std::nullopt};
        TrimInfo(out.info);
        return out;
    }
    // For the other kinds the list information is made together with the record, which is dropped
    // here.
    return ReadListInfoWithRecord(path, kind, encoding).result;
}

}  // namespace saffrel
