#include "mediainfo/basMediaInfo.h"

#include "platform/SimpleCase.h"

#include "mediainfo/basHTMLFile.h"
#include "mediainfo/basMediaInfoRecord.h"
#include "platform/SpaceTrim.h"

namespace saffrel {
namespace {

MediaRecord ReadMP3Record(const QString& path) {
    // One open serves the probe and whichever reader follows it: the probe's first window already
    // holds the tag header and usually every text frame, or the first chunks of a RIFF file.
    TagByteSource source(path);
    switch (DetectID3Tag(source)) {
    case ID3TagKind::V2:
        return ReadID3v2Tag(source);
    case ID3TagKind::V1:
        return ReadID3v1Tag(source);
    case ID3TagKind::None:
        break;
    }
    return ReadRIFFInfo(source.File());
}

MediaInfo InfoOf(const MediaRecord& record) {
    struct Visitor {
        MediaInfo operator()(std::monostate) const { return {kNoReaderText, kNoReaderText}; }
        MediaInfo operator()(const ID3v1Tag& tag) const { return {tag.Title, tag.Artist}; }
        MediaInfo operator()(const ID3v2Tag& tag) const { return {tag.Title, tag.Artist}; }
        MediaInfo operator()(const RIFFInfo& riff) const { return {riff.Title, riff.Artist}; }
        MediaInfo operator()(const MIDIInfo& midi) const { return {midi.Title, midi.Copyright}; }
    };
    return std::visit(Visitor{}, record);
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
        {"MID", "MIDI"},  {"MIDI", "MIDI"}, {"MP3", "MP3"},  {"AVI", "AVI"},   {"MPEG", "MPEG"},
        {"MPG", "MPEG"},  {"MPE", "MPEG"},  {"WAV", "WAVE"}, {"WAVE", "WAVE"}, {"HTM", "HTML"},
        {"HTML", "HTML"},
    };
    for (const Entry& entry : kTable)
        if (upper == QLatin1StringView(entry.extension)) return QString::fromLatin1(entry.kind);
    return SimpleLower(extension);
}

const QStringList& MediaKinds() {
    static const QStringList kinds{QStringLiteral("MP3"), QStringLiteral("MIDI"), QStringLiteral("AVI"),
                                   QStringLiteral("MPEG"), QStringLiteral("WAVE")};
    return kinds;
}

bool IsMediaKind(const QString& kind) { return MediaKinds().contains(kind, Qt::CaseSensitive); }

MediaRecord ReadMediaRecord(const QString& path, const QString& kind) {
    if (kind == QLatin1StringView("MIDI")) return ReadMIDIInfo(path);
    if (kind == QLatin1StringView("MP3")) return ReadMP3Record(path);
    return std::monostate{};
}

ListInfoWithRecord ReadListInfoWithRecord(const QString& path, const QString& kind) {
    ListInfoWithRecord out;
    if (kind == QLatin1StringView("HTML")) {
        HTMLTitleResult page = ReadHTMLTitle(path);
        out.result.info = {page.title, kNoReaderText};
        out.result.error = std::move(page.error);
    } else {
        out.record = ReadMediaRecord(path, kind);
        out.result.info = InfoOf(out.record);
    }
    MediaInfo& info = out.result.info;
    info.Title = TrimTrailingSpaces(info.Title).toString();
    info.Artist = TrimTrailingSpaces(info.Artist).toString();
    return out;
}

ListInfoResult ReadListInfo(const QString& path, const QString& kind) {
    return ReadListInfoWithRecord(path, kind).result;
}

}  // namespace saffrel
