// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saffrel {

// What a rename-name format may ask of a file besides its title and artist. Nothing of it is read
// while loading: only a format that names one of these fields reads them, when the names are made.
struct ExtraMediaFields {
    QString Album;
    QString Year;   // as the detail text shows it (the RIFF date text as stored); empty when there is none
    int Track = 0;  // 0 when the file has none
    int Disc = 0;
};

// From the tag that the list's title came from: for MP3 the ID3v2 tag (TALB, TYER or TDRC, TRCK, TPOS
// and their 2.2 ids), else the ID3v1 trailer (the track of the 1.1 form), else the RIFF INFO list
// (IPRD, ICRD, ITRK or failing that IPRT); for the kinds read through TagLib (FLAC, OGG, OPUS, M4A,
// MP4, WMA, AIFF) their tag's album, date, track and disc number. Other kinds have none of these
// fields. Never reports an error: what cannot be read is empty or 0.
ExtraMediaFields ReadExtraMediaFields(const QString& path, const QString& kind);

// The number a track or disc text starts with, after leading blanks: "3/12" gives 3, "07" 7; no
// leading digit, or a number beyond nine digits, gives 0.
int LeadingNumber(const QString& text);

}  // namespace saffrel
