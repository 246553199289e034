// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <variant>

#include "mediainfo/TagLibInfo.h"
#include "mediainfo/basID3TAGControl.h"
#include "mediainfo/basMIDIInfo.h"
#include "mediainfo/basMediaInfo.h"
#include "mediainfo/basRIFFInfo.h"

namespace saffrel {

// The full record that the reader of a kind returned; monostate for kinds whose reader has no record
// (HTML) and for kinds without a reader.
using MediaRecord = std::variant<std::monostate, ID3v1Tag, ID3v2Tag, RIFFInfo, MIDIInfo, TagLibDetails>;

struct ListInfoWithRecord {
    ListInfoResult result;  // exactly what ReadListInfo gives
    MediaRecord record;
};

// ReadListInfo, keeping the record it took the title and artist from, so that a front end showing
// both reads each file once.
ListInfoWithRecord ReadListInfoWithRecord(const QString& path, const QString& kind,
                                          TextEncoding encoding = TextEncoding::Cp932);

// The record alone, from the same choice of reader; the file is not touched for kinds without a
// record (HTML among them).
MediaRecord ReadMediaRecord(const QString& path, const QString& kind,
                            TextEncoding encoding = TextEncoding::Cp932);

}  // namespace saffrel
