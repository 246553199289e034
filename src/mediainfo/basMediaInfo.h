// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "platform/CodePage.h"

namespace saffrel {

// Title and artist (or copyright) of one file. "---" means no reader serves the kind (or the format has
// no such field); the empty text means a reader ran and found nothing.
struct MediaInfo {
    QString Title;
    QString Artist;
};

// A file that a reader had to read and could not: errno and its description.
struct ReadError {
    int code = 0;
    QString text;
};

struct ListInfoResult {
    MediaInfo info;
    std::optional<ReadError> error;  // set only by readers that pass failures on (HTML)
    // The file's size as the reader found it when it opened the file; empty when no reader opened
    // it (kinds without a reader, TagLib's, a failed open).
    std::optional<std::uint64_t> size;
};

inline const QString kNoReaderText = QStringLiteral("---");

// The kind shown in the list's kind column, from the upper-cased extension.
QString FileKindFromExtension(const QString& extension);

// The same with the switch of the extra formats: when on, FLAC, OGG/OGA, OPUS, M4A, MP4/M4V, WMA and
// AIF/AIFF give the kinds "FLAC", "OGG", "OPUS", "M4A", "MP4", "WMA" and "AIFF"; every other
// extension keeps the rule above.
QString FileKindFromExtension(const QString& extension, bool extraFormats);

// The five kinds the player plays: MP3, MIDI, AVI, MPEG, WAVE.
const QStringList& MediaKinds();
// With the extra formats on, their seven kinds follow the five.
const QStringList& MediaKinds(bool extraFormats);

// True for a kind in MediaKinds(); the comparison is exact.
bool IsMediaKind(const QString& kind);
bool IsMediaKind(const QString& kind, bool extraFormats);

// The seven kinds that only the switch of the extra formats gives; TagLibInfo reads them.
const QStringList& ExtraFormatKinds();
bool IsExtraFormatKind(const QString& kind);

// The one entry of the readers during loading: picks the reader for the kind and trims trailing
// spaces of both texts. The encoding reads the 8-bit texts of tags and pages.
ListInfoResult ReadListInfo(const QString& path, const QString& kind,
                            TextEncoding encoding = TextEncoding::Cp932);

}  // namespace saffrel
