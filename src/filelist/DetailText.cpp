// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/DetailText.h"
#include "settings/ExtensionSettings.h"

#include "core/PlayTimeText.h"
#include "core/basFileControl.h"
#include "filelist/ListCommands.h"
#include "mediainfo/TagLibInfo.h"
#include "mediainfo/basMediaInfo.h"
#include "mediainfo/basMediaInfoRecord.h"
#include "platform/SpaceTrim.h"

namespace saffrel {

namespace {

QString OrMissing(const QString& text) { return text.isEmpty() ? kMissingDetailText : text; }

// The year goes in as it comes, so a caller whose year is text passes it through OrMissing first,
// while a numeric year of 0 is shown as "0".
QString Mp3Detail(const QString& artist, const QString& album, const QString& comment, const QString& year) {
    return QStringLiteral("アーティスト： ") + OrMissing(artist) + QStringLiteral(" / アルバム： ") +
           OrMissing(album) + QStringLiteral(" / コメント： ") + OrMissing(comment) +
           QStringLiteral(" / 年： ") + year;
}

}  // namespace

// Without a selection the index is 0, and the other overload returns on it before it changes
// anything.
void ShowDetails(Session& session) { ShowDetails(session, session.list.FirstSelectedIndex()); }

void ShowDetails(Session& session, ItemIndex index) {
    if (index <= 0 || index > session.list.Count()) return;
    // Renames of the item shown before belong to a batch that ends with its showing.
    if (index != session.CurrentItem) session.Journal().CloseItemBatch();
    // Set ahead of the size check below, so an item whose size text can't be read still becomes
    // the current one.
    session.CurrentItem = index;
    BusyPointer busy(session.ui);
    // A copy rather than a reference, so the texts used below stay the same whatever the later
    // calls do to the list.
    const FileItem item = session.list.Item(index);

    // Starts from the texts now on show and hands them back in one piece. Each way out from here
    // on has to call SetDetails, or the changes made to d are lost.
    DetailTexts d = session.Details().Details();
    if (session.list.Count() > 0) d.AlterTitleEnabled = true;
    d.AlterTitle = item.RenameName;
    d.Title = TrimSpaces(item.Title).toString();
    d.FileName = item.Location;
    const qint64 size = ParseSizeText(item.SizeText);
    if (size < 0) {
        // A size text without a number leaves the rest of the area as it was.
        session.Details().SetDetails(d);
        // Leaves before SelectMedia, so the player's selection isn't changed for such an item
        // either.
        return;
    }
    d.FileInfo = QStringLiteral("サイズ： ") + FormatSize(size) + QStringLiteral(" バイト / ");

    // Comes before PlayTimeSuffix, which is given the kind but no path; keep the two in this
    // order.
    session.Player().SelectMedia(item.Location);
    if (IsExtraFormatKind(item.Kind)) {
        // Their length comes from their own headers: no media device is opened to measure it.
        const TagLibDetails tag = ReadTagLibDetails(item.Location, item.Kind);
        d.FileInfo += QStringLiteral("種類： ") + item.Kind +
                      (session.settings.LoadTime == 1 ? PlayTimeSuffix(tag.LengthMs) : QString());
        d.FileDetail = Mp3Detail(tag.Artist, tag.Album, tag.Comment, QString::number(tag.Year));
        session.Details().SetDetails(d);
        return;
    }
    const QString playTime = session.Player().PlayTimeSuffix(item.Kind);

    // The record is a variant, and the type it holds picks the wording. The last branch takes
    // whatever the tests before it leave over.
    const MediaRecord record = ReadMediaRecord(item.Location, item.Kind, TextEncodingOf(session.settings));
    if (const auto* midi = std::get_if<MIDIInfo>(&record)) {
        d.FileInfo += QStringLiteral("種類： MIDI (SMF Format ") + QString::number(midi->Format) +
                      QLatin1Char(')') + playTime;
        d.FileDetail = QStringLiteral("著作権： ") + OrMissing(midi->Copyright) +
                       QStringLiteral(" / 分解能： ") + QString::number(midi->Division) +
                       QStringLiteral(" / トラック数： ") + QString::number(midi->Tracks);
    } else if (const auto* v1 = std::get_if<ID3v1Tag>(&record)) {
        d.FileInfo += QStringLiteral("種類： MP3 (ID3v1)") + playTime;
        d.FileDetail = Mp3Detail(v1->Artist, v1->Album, v1->Comment, QString::number(v1->Year));
    } else if (const auto* v2 = std::get_if<ID3v2Tag>(&record)) {
        d.FileInfo += QStringLiteral("種類： MP3 (ID3v2)") + playTime;
        d.FileDetail = Mp3Detail(v2->Artist, v2->Album, v2->Comment, QString::number(v2->Year));
    } else if (const auto* riff = std::get_if<RIFFInfo>(&record)) {
        // A record with all four texts empty is labelled as a plain MP3 without "(RMP)", and its
        // detail line shows "---" four times.
        const bool none = riff->Artist.isEmpty() && riff->Album.isEmpty() && riff->Comment.isEmpty() &&
                          riff->Date.isEmpty();
        d.FileInfo += (none ? QStringLiteral("種類： MP3") : QStringLiteral("種類： MP3 (RMP)")) + playTime;
        d.FileDetail = Mp3Detail(riff->Artist, riff->Album, riff->Comment, OrMissing(riff->Date));
    } else {
        // No tag was matched, so the item's own kind names the format and the whole detail line is
        // a single "---".
        d.FileInfo += QStringLiteral("種類： ") + item.Kind + QLatin1Char(' ') + playTime;
        d.FileDetail = kMissingDetailText;
    }
    session.Details().SetDetails(d);
}

}  // namespace saffrel
