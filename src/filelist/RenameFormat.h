// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/RenameFormatError.h"

namespace saffrel {

// What the fields of a format stand for, for one file.
struct RenameFormatValues {
    QString Title;
    QString Artist;  // the copyright for MIDI
    QString Album;
    QString Year;   // empty (or "0") when the file has none
    int Track = 0;  // 0 when the file has none
    int Disc = 0;
    QString FileName;  // the current base name
    QString Kind;
    QString Parent;      // the name of the folder the file is in
    QDateTime Modified;  // the file's modification time; invalid when it could not be read
    qint64 Counter = 1;  // the number the command gives this item
};

// The pattern that stands for the title when the rename-to-title commands make rename names:
// %title% %artist% %album% %year% %track% (two digits at least) %track1% %disc% %filename% %kind%
// (names in any letter case), %counter% and %counter:W% (the item's number, its digits padded with
// zeros to W, 1 to 9), %parent% (the folder's name), %date% and %date:FORMAT% (the modification time
// in local time, yyyy-MM-dd or the Qt date-time FORMAT, which may hold anything but "%"), %% for a
// percent sign, everything else as written. A section in brackets is left out when any field in it is
// empty, "---" or 0. The default format, %title%, gives the title exactly, whatever it holds.
class RenameFormat {
  public:
    RenameFormat();

    QString Apply(const RenameFormatValues& values) const;
    // Whether a field needs the file's tag read again (album, year, track or disc).
    bool NeedsTags() const { return needsTags_; }
    // Whether a field stands for the item's number, so the command has to count the items.
    bool NeedsCounter() const { return needsCounter_; }
    // Whether a field needs the file's modification time.
    bool NeedsModified() const { return needsModified_; }

  private:
    friend struct RenameFormatParser;
    enum class Field : std::uint8_t {
        Title,
        Artist,
        Album,
        Year,
        Track,
        Track1,
        Disc,
        FileName,
        Kind,
        Counter,
        Parent,
        Date
    };
    struct Piece {
        QString literal;             // the literal text, or the format of a date
        std::optional<Field> field;  // a field, or the literal text
        int group = -1;              // the bracketed section it belongs to; -1 outside every section
        int width = 1;               // for a counter: the digits it is padded to
    };

    static QString ValueOf(const Piece& piece, const RenameFormatValues& values);
    static bool IsEmpty(const Piece& piece, const RenameFormatValues& values);

    std::vector<Piece> pieces_;
    int groups_ = 0;
    bool needsTags_ = false;
    bool needsCounter_ = false;
    bool needsModified_ = false;
};

struct ParsedRenameFormat {
    RenameFormat format;  // the default format when the text was refused
    std::optional<RenameFormatError> error;
};

// Reads a format; the first fault from the left refuses it. Never fails on size or content: a text
// of any length gives a format or a fault.
ParsedRenameFormat ParseRenameFormat(const QString& text);

// Shown by the format's preview when no file is at hand.
const RenameFormatValues& SampleRenameFormatValues();

}  // namespace saffrel
