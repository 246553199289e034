// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/RenameFormat.h"

#include <array>

#include "core/basFileControl.h"

namespace saffrel {

struct RenameFormatParser {
    using Field = RenameFormat::Field;
    using Piece = RenameFormat::Piece;

    static std::optional<Field> FieldNamed(const QString& name) {
        struct Entry {
            const char* name;
            Field field;
        };
        static constexpr std::array<Entry, 9> kFields{{
            {"title", Field::Title},
            {"artist", Field::Artist},
            {"album", Field::Album},
            {"year", Field::Year},
            {"track", Field::Track},
            {"track1", Field::Track1},
            {"disc", Field::Disc},
            {"filename", Field::FileName},
            {"kind", Field::Kind},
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

    static RenameFormatError Fault(RenameFormatFault fault, QString field = {}) {
        return {fault, std::move(field)};
    }

    static ParsedRenameFormat Parse(const QString& text) {
        RenameFormat format;
        format.pieces_.clear();
        int group = -1;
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
                const qsizetype close = text.indexOf(u'%', i + 1);
                if (close < 0) return {RenameFormat(), Fault(RenameFormatFault::Percent)};
                if (close == i + 1) {
                    addLiteral(u"%");
                } else {
                    const QStringView name = QStringView(text).sliced(i + 1, close - i - 1);
                    if (!CouldBeName(name)) return {RenameFormat(), Fault(RenameFormatFault::Percent)};
                    const std::optional<Field> field = FieldNamed(name.toString());
                    if (!field)
                        return {RenameFormat(),
                                Fault(RenameFormatFault::UnknownField, text.sliced(i, close - i + 1))};
                    format.pieces_.push_back({QString(), field, group});
                    if (*field != Field::Title && *field != Field::Artist && *field != Field::FileName &&
                        *field != Field::Kind)
                        format.needsTags_ = true;
                }
                i = close + 1;
                continue;
            }
            if (c == u'[') {
                if (group >= 0) return {RenameFormat(), Fault(RenameFormatFault::Brackets)};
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
            ++i;
        }
        if (group >= 0) return {RenameFormat(), Fault(RenameFormatFault::Brackets)};
        return {std::move(format), std::nullopt};
    }
};

RenameFormat::RenameFormat() : pieces_{{QString(), Field::Title, -1}} {}

QString RenameFormat::ValueOf(Field field, const RenameFormatValues& v) {
    switch (field) {
        case Field::Title:
            return v.Title;
        case Field::Artist:
            return v.Artist;
        case Field::Album:
            return v.Album;
        case Field::Year:
            return v.Year == QLatin1StringView("0") ? QString() : v.Year;
        case Field::Track:
            return v.Track > 0 ? QStringLiteral("%1").arg(v.Track, 2, 10, QLatin1Char('0')) : QString();
        case Field::Track1:
            return v.Track > 0 ? QString::number(v.Track) : QString();
        case Field::Disc:
            return v.Disc > 0 ? QString::number(v.Disc) : QString();
        case Field::FileName:
            return v.FileName;
        case Field::Kind:
            return v.Kind;
    }
    return {};
}

bool RenameFormat::IsEmpty(Field field, const RenameFormatValues& values) {
    // The test for a missing title: nothing but spaces, or the "---" of a kind without a reader.
    return NoTitle(ValueOf(field, values));
}

QString RenameFormat::Apply(const RenameFormatValues& values) const {
    std::vector<bool> dropped(static_cast<std::size_t>(groups_), false);
    for (const Piece& piece : pieces_)
        if (piece.group >= 0 && piece.field && IsEmpty(*piece.field, values))
            dropped[static_cast<std::size_t>(piece.group)] = true;
    QString name;
    for (const Piece& piece : pieces_) {
        if (piece.group >= 0 && dropped[static_cast<std::size_t>(piece.group)]) continue;
        name += piece.field ? ValueOf(*piece.field, values) : piece.literal;
    }
    return name;
}

ParsedRenameFormat ParseRenameFormat(const QString& text) { return RenameFormatParser::Parse(text); }

const RenameFormatValues& SampleRenameFormatValues() {
    static const RenameFormatValues sample{QStringLiteral("夏の日"),
                                           QStringLiteral("アーティスト"),
                                           QStringLiteral("アルバム"),
                                           QStringLiteral("2001"),
                                           3,
                                           1,
                                           QStringLiteral("track03"),
                                           QStringLiteral("MP3")};
    return sample;
}

}  // namespace saffrel
