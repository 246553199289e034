#include "filelist/DetailText.h"

#include "filelist/ListCommands.h"
#include "filelist/basFileControl.h"
#include "mediainfo/basID3TAGControl.h"
#include "mediainfo/basMIDIInfo.h"
#include "mediainfo/basRIFFInfo.h"
#include "platform/SpaceTrim.h"

namespace saffrel {

namespace {

const QString kMissing = QStringLiteral("---");

QString OrMissing(const QString& text) { return text.isEmpty() ? kMissing : text; }

QString Mp3Detail(const QString& artist, const QString& album, const QString& comment, const QString& year) {
    return QStringLiteral("アーティスト： ") + OrMissing(artist) + QStringLiteral(" / アルバム： ") + OrMissing(album) +
           QStringLiteral(" / コメント： ") + OrMissing(comment) + QStringLiteral(" / 年： ") + year;
}

}  // namespace

void ShowDetails(Session& session) { ShowDetails(session, session.list.FirstSelectedIndex()); }

void ShowDetails(Session& session, ItemIndex index) {
    if (index <= 0 || index > session.list.Count()) return;
    // Renames of the item shown before belong to a batch that ends with its showing.
    if (index != session.CurrentItem) session.Journal().CloseItemBatch();
    session.CurrentItem = index;
    BusyPointer busy(session.ui);
    const FileItem item = session.list.Item(index);

    DetailTexts d = session.Details().Details();
    if (session.list.Count() > 0) d.AlterTitleEnabled = true;
    d.AlterTitle = item.RenameName;
    d.Title = TrimSpaces(item.Title).toString();
    d.FileName = item.Location;
    const qint64 size = ParseSizeText(item.SizeText);
    if (size < 0) {
        // A size text without a number leaves the rest of the area as it was.
        session.Details().SetDetails(d);
        return;
    }
    d.FileInfo = QStringLiteral("サイズ： ") + FormatSize(size) + QStringLiteral(" バイト / ");

    session.Player().SelectMedia(item.Location);
    const QString playTime = session.Player().PlayTimeSuffix(item.Kind);

    if (item.Kind == QStringLiteral("MIDI")) {
        const MIDIInfo midi = ReadMIDIInfo(item.Location);
        d.FileInfo += QStringLiteral("種類： MIDI (SMF Format ") + QString::number(midi.Format) + QLatin1Char(')') + playTime;
        d.FileDetail = QStringLiteral("著作権： ") + OrMissing(midi.Copyright) + QStringLiteral(" / 分解能： ") +
                       QString::number(midi.Division) + QStringLiteral(" / トラック数： ") + QString::number(midi.Tracks);
    } else if (item.Kind == QStringLiteral("MP3")) {
        TagByteSource source(item.Location);
        switch (DetectID3Tag(source)) {
            case ID3TagKind::V1: {
                const ID3v1Tag tag = ReadID3v1Tag(source);
                d.FileInfo += QStringLiteral("種類： MP3 (ID3v1)") + playTime;
                d.FileDetail = Mp3Detail(tag.Artist, tag.Album, tag.Comment, QString::number(tag.Year));
                break;
            }
            case ID3TagKind::V2: {
                const ID3v2Tag tag = ReadID3v2Tag(source);
                d.FileInfo += QStringLiteral("種類： MP3 (ID3v2)") + playTime;
                d.FileDetail = Mp3Detail(tag.Artist, tag.Album, tag.Comment, QString::number(tag.Year));
                break;
            }
            case ID3TagKind::None: {
                const RIFFInfo riff = ReadRIFFInfo(item.Location);
                const bool none = riff.Artist.isEmpty() && riff.Album.isEmpty() && riff.Comment.isEmpty() &&
                                  riff.Date.isEmpty();
                d.FileInfo += (none ? QStringLiteral("種類： MP3") : QStringLiteral("種類： MP3 (RMP)")) + playTime;
                d.FileDetail = Mp3Detail(riff.Artist, riff.Album, riff.Comment, OrMissing(riff.Date));
                break;
            }
        }
    } else {
        d.FileInfo += QStringLiteral("種類： ") + item.Kind + QLatin1Char(' ') + playTime;
        d.FileDetail = kMissing;
    }
    session.Details().SetDetails(d);
}

}  // namespace saffrel
