// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediainfo/ExtraMediaFields.h"

#include <array>
#include <cstring>

#include "mediainfo/TagLibInfo.h"
#include "mediainfo/basID3TAGControl.h"
#include "mediainfo/basMediaInfo.h"
#include "mediainfo/basRIFFInfo.h"
#include "platform/SpaceTrim.h"

namespace saffrel {
namespace {

// Collects album, year, track and disc for one file by choosing a single tag reader and copying
// its results into the record. ReadExtraMediaFields makes the choice; the From functions each
// translate one kind of tag, passing track and disc texts through LeadingNumber and leaving a
// field at its default where they have no value for it. Sources are not merged: once an ID3 tag is
// detected, a gap in it is not filled from another tag.
QString Trimmed(const QString& text) { return TrimTrailingSpaces(text).toString(); }

QString YearText(std::int16_t year) { return year == 0 ? QString() : QString::number(year); }

// The size is checked first, which keeps memcmp inside both the id and the literal chosen for that
// size.
bool IsDiscFrame(std::span<const std::byte> id) {
    const char* name = id.size() == 4 ? "TPOS" : "TPA";
    return (id.size() == 4 || id.size() == 3) && std::memcmp(id.data(), name, id.size()) == 0;
}

ExtraMediaFields FromID3v2(TagByteSource& source) {
    QString discText;
    bool haveDisc = false;
    const ID3v2Tag tag = ReadID3v2Tag(
        source, [&](std::span<const std::byte> id, std::span<const std::byte> data, std::uint8_t version) {
            // The first TPOS counts, as the first frame of every other id does for the record.
            if (haveDisc || !IsDiscFrame(id)) return;
            std::size_t index = 0;
            discText = DecodeFrameText(data, index, kEncodingFromData, version);
            // Set even when the text decodes to nothing, so an empty first frame still shuts out
            // later ones.
            haveDisc = true;
        });
    ExtraMediaFields fields;
    fields.Album = Trimmed(tag.Album);
    fields.Year = YearText(tag.Year);
    fields.Track = LeadingNumber(tag.Track);
    fields.Disc = LeadingNumber(discText);
    return fields;
}

ExtraMediaFields FromID3v1(TagByteSource& source) {
    const ID3v1Tag tag = ReadID3v1Tag(source);
    ExtraMediaFields fields;
    fields.Album = Trimmed(tag.Album);
    fields.Year = YearText(tag.Year);
    if (tag.HasTrack == 1) fields.Track = tag.Track;
    return fields;
}

ExtraMediaFields FromRIFF(ReaderFile& file) {
    const RIFFInfo info = ReadRIFFInfo(file);
    ExtraMediaFields fields;
    fields.Album = Trimmed(info.Album);
    fields.Year = Trimmed(info.Date);
    static constexpr std::array<RIFFChunkId, 2> kTrackIds{{{'I', 'T', 'R', 'K'}, {'I', 'P', 'R', 'T'}}};
    const std::vector<QString> texts = ReadRIFFInfoTexts(file, kTrackIds);
    fields.Track = LeadingNumber(texts[0]);
    // An ITRK text without a usable number gives 0, so "A" or "0" falls through to IPRT as well.
    // The indices follow the order of kTrackIds.
    if (fields.Track == 0) fields.Track = LeadingNumber(texts[1]);
    return fields;
}

}  // namespace

int LeadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t')) ++i;
    int value = 0;
    int digits = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        // "0000000012" therefore gives 12 despite its ten characters, while the zero in "105"
        // counts because value is already 1.
        if (value == 0 && text.at(i) == u'0') continue;  // leading zeros are no digits of the number
        // Nine digits reach at most 999999999, which fits an int.
        if (++digits > 9) return 0;
        value = value * 10 + (text.at(i).unicode() - u'0');
    }
    return value;
}

ExtraMediaFields ReadExtraMediaFields(const QString& path, const QString& kind) {
    if (IsExtraFormatKind(kind)) return ReadTagLibExtraFields(path, kind);
    if (kind != QLatin1StringView("MP3")) return {};
    TagByteSource source(path);
    switch (DetectID3Tag(source)) {
        case ID3TagKind::V2:
            return FromID3v2(source);
        case ID3TagKind::V1:
            return FromID3v1(source);
        case ID3TagKind::None:
            break;
    }
    return FromRIFF(source.File());
}

}  // namespace saffrel
