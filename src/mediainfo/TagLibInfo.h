// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <span>

#include "mediainfo/ExtraMediaFields.h"
#include "mediainfo/basMediaInfo.h"

namespace saffrel {

// What the detail area and the command-line tool show of a FLAC, Ogg, Opus, MP4, WMA or AIFF file.
struct TagLibDetails {
    QString Title;
    QString Artist;
    QString Album;
    QString Comment;
    int Year = 0;         // the leading number of the date; 0 when the tag has none
    qint64 LengthMs = 0;  // 0 when the audio properties were not read or could not be
};

// How much one reading took from its file: the tests hold the reads of broken files to this.
struct TagLibReadCount {
    std::uint64_t bytes = 0;
    std::uint64_t calls = 0;
};

// Title and artist (first value of each) with the audio properties left unread: all a load needs.
// A kind this reader does not serve, a file TagLib cannot parse and anything that is not a regular
// file give empty texts; a FIFO or device is never opened.
MediaInfo ReadTagLibInfo(const QString& path, const QString& kind, TagLibReadCount* count = nullptr);

// Every field of the detail line, the length taken from the audio properties.
TagLibDetails ReadTagLibDetails(const QString& path, const QString& kind, TagLibReadCount* count = nullptr);

// The same reading over bytes in memory.
TagLibDetails ParseTagLibDetails(std::span<const std::byte> bytes, const QString& kind, bool audioProperties);

// Album, year, track and disc for a rename-name format, the audio properties left unread: the
// first ALBUM, the year of DATE (else YEAR) as the detail line has it, and the numbers that
// TRACKNUMBER and DISCNUMBER start with ("7/12" gives 7), whichever field of its format TagLib
// maps to them. Bounded as every reading above.
ExtraMediaFields ReadTagLibExtraFields(const QString& path, const QString& kind,
                                       TagLibReadCount* count = nullptr);

}  // namespace saffrel
