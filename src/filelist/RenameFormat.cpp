// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/RenameFormat.h"

#include <array>

#include "core/basFileControl.h"

namespace saffrel {

namespace {

// Reads a rename pattern into a list of pieces once, then builds a name from that list for as many
// files as needed. Parse goes through the text from left to right, adds literal and field pieces,
// each tagged with its bracketed section, and sets flags that tell the caller which values the
// format needs. Any fault throws the half-built format away and returns the default one with the
// error. Apply goes over the pieces twice, first to find the sections with an empty field and then
// to join what is left.
constexpr QLatin1StringView kDatePrefix("date:");
// Serves both %date% and %date:%, whose format text is empty.
const QString kDefaultDateFormat = QStringLiteral("yyyy-MM-dd");

// rightJustified pads but does not cut: in three digits 7 becomes "007" and 1234 stays "1234".
QString CounterText(qint64 number, int width) {
    // The sign stands before the padding: -3 in three digits is "-003".
    const QString digits = QString::number(number < 0 ? -number : number).rightJustified(width, u'0');
    return number < 0 ? QLatin1Char('-') + digits : digits;
}

}  // namespace

// The friend of RenameFormat that fills its private pieces and flags, which keeps the parsing
// helpers out of the header.
struct RenameFormatParser {
    using Field = RenameFormat::Field;
    using Piece = RenameFormat::Piece;

    // The whole name has to match, so "track1" is not taken for "track" and the order of the table
    // does not matter.
    static std::optional<Field> FieldNamed(const QString& name) {
        struct Entry {
            const char* name;
            Field field;
        };
        // A new field needs an entry here, a case in ValueOf and, when its value has to be fetched
        // first, a flag set in Parse.
        static constexpr std::array<Entry, 12> kFields{{
            {"title", Field::Title},
            {"artist", Field::Artist},
            {"album", Field::Album},
            {"year", Field::Year},
            {"track", Field::Track},
            {"track1", Field::Track1},
            {"disc", Field::Disc},
            {"filename", Field::FileName},
            {"kind", Field::Kind},
            {"counter", Field::Counter},
            {"parent", Field::Parent},
            {"date", Field::Date},
        }};
        for (const Entry& entry : kFields)
            if (name.compare(QLatin1StringView(entry.name), Qt::CaseInsensitive) == 0) return entry.field;
        return std::nullopt;
    }

    // A name between two percent signs holds no blank, control character or bracket: "50% %title%"
    // has a lone percent sign, not the field "% %".
    static bool CouldBeName(QStringView text) {
        for (const QChar c : text)
            if (c.isSpace() || c.category() == QChar::Other_Control || c == u'[' || c == u']') return false;
        return true;
    }

    // "counter:W" with W a single digit from 1 to 9; 0 when the name is no padded counter.
    static int CounterWidth(QStringView name) {
        static constexpr QLatin1StringView kPrefix("counter:");
        // The exact length leaves room for one digit only. "counter:12" gives 0 here, is then
        // looked up as a plain name and ends as an unknown field.
        if (name.size() != kPrefix.size() + 1 || !name.startsWith(kPrefix, Qt::CaseInsensitive)) return 0;
        const QChar digit = name.back();
        return digit >= u'1' && digit <= u'9' ? digit.unicode() - u'0' : 0;
    }

    static RenameFormatError Fault(RenameFormatFault fault, QString field = {}) {
        return {fault, std::move(field)};
    }

    // Each pass of the loop moves i beyond what it used up, so no character is parsed twice.
    static ParsedRenameFormat Parse(const QString& text) {
        RenameFormat format;
        // The constructor puts in the title piece, which would otherwise stand before everything
        // parsed. An empty text leaves no pieces, and its names are empty.
        format.pieces_.clear();
        // Sections cannot nest, so one number is enough to know the open one; -1 means none is
        // open.
        int group = -1;
        // Joins neighbouring literals of one section: "100%%" becomes the single piece "100%". The
        // test for a field matters because a date keeps its format in literal too, and text after
        // %date% would otherwise be added to that format.
        const auto addLiteral = [&](QStringView literal) {
            if (!format.pieces_.empty() && !format.pieces_.back().field &&
                format.pieces_.back().group == group) {
                format.pieces_.back().literal += literal;
                return;
            }
            format.pieces_.push_back({literal.toString(), std::nullopt, group});
        };

        qsizetype i = 0;
        while (i < text.size()) {
            const QChar c = text.at(i);
            if (c == u'%') {
                // The closing sign is looked for before anything between is examined, so brackets
                // inside a pair of percent signs do not open or close a section.
                const qsizetype close = text.indexOf(u'%', i + 1);
                if (close < 0) return {RenameFormat(), Fault(RenameFormatFault::Percent)};
                if (close == i + 1) {
                    addLiteral(u"%");
                } else if (const QStringView name = QStringView(text).sliced(i + 1, close - i - 1);
                           name.startsWith(kDatePrefix, Qt::CaseInsensitive)) {
                    // A date format may hold blanks, brackets and colons: it runs to the next "%".
                    const QStringView dateFormat = name.sliced(kDatePrefix.size());
                    format.pieces_.push_back(
                        {dateFormat.isEmpty() ? kDefaultDateFormat : dateFormat.toString(), Field::Date,
                         group});
                    format.needsModified_ = true;
                } else if (const int width = CounterWidth(name); width > 0) {
                    format.pieces_.push_back({QString(), Field::Counter, group, width});
                    format.needsCounter_ = true;
                } else {
                    // Tested only after the date branch, since a date format may hold blanks and
                    // brackets. In "50% %title%" the first pair encloses one blank, so the fault
                    // is the percent sign and not an unknown field.
                    if (!CouldBeName(name)) return {RenameFormat(), Fault(RenameFormatFault::Percent)};
                    const std::optional<Field> field = FieldNamed(name.toString());
                    // The error carries the field with both percent signs, as it was typed.
                    if (!field)
                        return {RenameFormat(),
                                Fault(RenameFormatFault::UnknownField, text.sliced(i, close - i + 1))};
                    // The width stays at its default of 1, so a plain %counter% gets no padding.
                    format.pieces_.push_back(
                        {*field == Field::Date ? kDefaultDateFormat : QString(), field, group});
                    // Fields that fall to the default raise no flag. Padded counters and dates
                    // with a format set theirs in the branches above.
                    switch (*field) {
                        case Field::Album:
                        case Field::Year:
                        case Field::Track:
                        case Field::Track1:
                        case Field::Disc:
                            format.needsTags_ = true;
                            break;
                        case Field::Counter:
                            format.needsCounter_ = true;
                            break;
                        case Field::Date:
                            format.needsModified_ = true;
                            break;
                        default:
                            break;
                    }
                }
                i = close + 1;
                continue;
            }
            if (c == u'[') {
                if (group >= 0) return {RenameFormat(), Fault(RenameFormatFault::Brackets)};
                // Sections are numbered from 0, so groups_ ends as their count, which Apply uses
                // to size its table.
                group = format.groups_++;
            } else if (c == u']') {
                if (group < 0) return {RenameFormat(), Fault(RenameFormatFault::Brackets)};
                group = -1;
            } else {
                // Runs of plain text are taken whole, so a long format costs one pass.
                qsizetype end = i + 1;
                while (end < text.size() && text.at(end) != u'%' && text.at(end) != u'[' &&
                       text.at(end) != u']')
                    ++end;
                addLiteral(QStringView(text).sliced(i, end - i));
                i = end;
                continue;
            }
            // Only a bracket gets here; it adds no piece of its own.
            ++i;
        }
        if (group >= 0) return {RenameFormat(), Fault(RenameFormatFault::Brackets)};
        return {std::move(format), std::nullopt};
    }
};

RenameFormat::RenameFormat() : pieces_{{QString(), Field::Title, -1}} {}

// The piece must have a field, which Apply checks before it calls this or IsEmpty. A missing
// number gives an empty text, not "0", so that IsEmpty can treat it like a missing text.
QString RenameFormat::ValueOf(const Piece& piece, const RenameFormatValues& v) {
    switch (*piece.field) {
        case Field::Title:
            return v.Title;
        case Field::Artist:
            return v.Artist;
        case Field::Album:
            return v.Album;
        case Field::Year:
            return v.Year == QLatin1StringView("0") ? QString() : v.Year;
        case Field::Track:
            // Two digits at least: 3 gives "03", 12 gives "12" and 123 gives "123".
            return v.Track > 0 ? QStringLiteral("%1").arg(v.Track, 2, 10, QLatin1Char('0')) : QString();
        case Field::Track1:
            return v.Track > 0 ? QString::number(v.Track) : QString();
        case Field::Disc:
            return v.Disc > 0 ? QString::number(v.Disc) : QString();
        case Field::FileName:
            return v.FileName;
        case Field::Kind:
            return v.Kind;
        case Field::Counter:
            return CounterText(v.Counter, piece.width);
        case Field::Parent:
            return v.Parent;
        case Field::Date:
            // Month and day names come out in English whatever the locale, so a name does not
            // change with the desktop's language.
            return v.Modified.isValid() ? v.Modified.toLocalTime().toString(piece.literal) : QString();
    }
    return {};
}

// Tests the text that would go into the name, so a track of 0 counts as empty because ValueOf has
// already turned it into nothing.
bool RenameFormat::IsEmpty(const Piece& piece, const RenameFormatValues& values) {
    // A number is a value even when it is 0 or below.
    if (*piece.field == Field::Counter) return false;
    // The test for a missing title: nothing but spaces, or the "---" of a kind without a reader.
    return NoTitle(ValueOf(piece, values));
}

// A section must be judged before any of it is written, as its literals may precede the empty
// field. With "%title%[ (%year%)]" and the year "0", the first pass drops section 0 and only the
// title remains; with "2001" the name ends in " (2001)". An empty field outside every section just
// adds nothing, and a section without fields is kept.
QString RenameFormat::Apply(const RenameFormatValues& values) const {
    std::vector<bool> dropped(static_cast<std::size_t>(groups_), false);
    for (const Piece& piece : pieces_)
        if (piece.group >= 0 && piece.field && IsEmpty(piece, values))
            dropped[static_cast<std::size_t>(piece.group)] = true;
    QString name;
    for (const Piece& piece : pieces_) {
        if (piece.group >= 0 && dropped[static_cast<std::size_t>(piece.group)]) continue;
        name += piece.field ? ValueOf(piece, values) : piece.literal;
    }
    return name;
}

ParsedRenameFormat ParseRenameFormat(const QString& text) { return RenameFormatParser::Parse(text); }

// Built at the first call and shared by reference afterwards. The values follow the member order
// of RenameFormatValues, so a member added there in the middle needs one here too.
const RenameFormatValues& SampleRenameFormatValues() {
    static const RenameFormatValues sample{QStringLiteral("夏の日"),
                                           QStringLiteral("アーティスト"),
                                           QStringLiteral("アルバム"),
                                           QStringLiteral("2001"),
                                           3,
                                           1,
                                           QStringLiteral("track03"),
                                           QStringLiteral("MP3"),
                                           QStringLiteral("夏のアルバム"),
                                           QDateTime(QDate(2001, 8, 1), QTime(12, 30, 15)),
                                           1};
    return sample;
}

}  // namespace saffrel
