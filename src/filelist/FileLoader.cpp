// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileLoader.h"

#include <QFile>
#include <algorithm>

#include "core/MessageTexts.h"
#include "core/basFileControl.h"
#include "filelist/ApplyMode.h"
#include "filelist/ItemReadAhead.h"
#include "filelist/ListCommands.h"

namespace saffrel {

// Makes an item from the file and appends it to the list. A silent load skips the duplicate check,
// the busy pointer, the reports and the status counts, so a caller that loads many files updates
// the counts itself at the end, as ReloadAll does. A path that isn't a regular file is passed over
// without a report in both modes.
void LoadFile(Session& session, const QString& path, bool silent, Reporter& reporter,
              const FileItemMaker& make) {
    // Filled only for a load that isn't silent, and only after the duplicate check; it then lasts
    // until the function returns.
    std::optional<BusyPointer> busy;
    if (!silent) {
        if (session.list.ContainsLocation(path)) {
            reporter.Report(FileAlreadyLoaded{path});
            return;
        }
        busy.emplace(session.ui);
    }
    // Ordinary, read-only and hidden files count.
    if (!IsRegularFile(path)) return;

    FileItemResult made = make(path, session.settings);
    if (!made.item) {
        if (silent) return;
        reporter.Report(FileLoadFailed{made.error.code, made.error.text});
        UpdateStatusCounts(session);
        return;
    }
    session.list.Append(std::move(*made.item));
    // Runs after Append so that the new row's size text is included.
    PadSizeColumn(session.list);
    if (!silent) UpdateStatusCounts(session);
}

// Turns the extension lists of the groups switched on into one pattern text. With "lrc cue" as the
// first group and "mp3" as the music group, the text " lrc cue mp3" becomes ";*.lrc;*.cue;*.mp3"
// and, without its first character, "*.lrc;*.cue;*.mp3".
QString OpenDialogPatterns(const Settings& s) {
    const bool anyGroup = s.ExtEtc != 0 || s.ExtHTML != 0 || s.ExtMusic != 0 || s.ExtText != 0;
    if (s.FilterChk != 1 || !anyGroup) return QStringLiteral("*.*");
    // Every group, the first one too, comes with a space, so the first character dropped below is
    // always the ";" that the leading space became.
    QString text = s.ExtEtc == 1 ? QLatin1Char(' ') + s.ExtEtcText : QString();
    const std::pair<qint16, const QString*> groups[] = {
        {s.ExtHTML, &s.ExtHTMLText}, {s.ExtMusic, &s.ExtMusicText}, {s.ExtText, &s.ExtTextText}};
    for (const auto& [flag, groupText] : groups)
        if (flag == 1) text += QLatin1Char(' ') + *groupText;
    text.replace(QLatin1Char(' '), QStringLiteral(";*."));
    return text.mid(1);
}

// The patterns from the settings come first in the list. The extra formats widen just the entry
// for all media files.
std::vector<FileFilter> OpenDialogFilters(const Settings& settings, bool extraFormats) {
    const QString first = OpenDialogPatterns(settings);
    QString media = QStringLiteral("*.mid;*.mp3;*.mpeg;*.mpe;*.mpg;*.avi;*.wav");
    if (extraFormats)
        media += QStringLiteral(";*.flac;*.ogg;*.oga;*.opus;*.m4a;*.mp4;*.m4v;*.wma;*.aif;*.aiff");
    return {
        {QStringLiteral("ファイル (") + first + QLatin1Char(')'), first},
        {QStringLiteral("すべてのメディアファイル"), media},
        {QStringLiteral("MIDIファイル"), QStringLiteral("*.mid")},
        {QStringLiteral("MP3ファイル"), QStringLiteral("*.mp3")},
        {QStringLiteral("WAVEファイル"), QStringLiteral("*.wav")},
        {QStringLiteral("MPEGファイル"), QStringLiteral("*.mpe;*.mpg;*.mpeg")},
        {QStringLiteral("AVIファイル"), QStringLiteral("*.avi")},
    };
}

void CmdOpenFile(Session& session, Reporter& reporter) {
    const QString chosen = session.Pickers().ChooseFileToOpen(
        QStringLiteral("ファイルを開く"),
        OpenDialogFilters(session.settings, session.settings.ExtraFormats == 1), session.settings.DirPath);
    // A cancelled dialog leaves DirPath as it was. A chosen path is stored there whatever LoadFile
    // made of it.
    if (chosen.isEmpty()) return;
    LoadFile(session, chosen, false, reporter);
    session.settings.DirPath = chosen;
}

// Empties the list and loads the same paths again in their old order. Files that are gone or can't
// be read drop out without a message, and after a cancel the list holds only the items loaded up
// to then.
void ReloadAll(Session& session, int pumpIntervalMs, const FileItemMaker& make) {
    session.CancelRequested = false;
    BusyPointer busy(session.ui);
    // Taken before RemoveAll, which would leave nothing to load from. Only the locations are kept:
    // the rename names and check marks of the old items are not carried over.
    std::vector<QString> registered;
    registered.reserve(static_cast<size_t>(session.list.Count()));
    for (const FileItem& item : session.list.Items()) registered.push_back(item.Location);
    const qint64 n = static_cast<qint64>(registered.size());

    std::unique_ptr<ProgressView> progress = session.Progress().CreateProgressWindow(session.CancelRequested);
    progress->SetPicture(ProgressPicture::FolderSearch);
    MainSurface& surface = session.Surface();
    surface.SetListShown(false);
    surface.SetMainEnabled(false);
    surface.SetOverlayShown(true);
    // The last item has k = n - 1, so this range makes it 100 percent: with 5 files the range is
    // 4, and k = 2 gives 50. The minimum of 1 keeps the percentage from dividing by zero when
    // there is a single file.
    const qint64 range = std::max<qint64>(n - 1, 1);
    progress->SetRange(static_cast<int>(std::min<qint64>(range, INT_MAX)));
    progress->SetCaption(ProgressStartCaption(ProgressTask::ReadingFileInfo));

    session.list.RemoveAll();
    // Nothing is silent towards the user here but the items: the one reporter below only ever sees
    // the outcomes of silent loads, which tell nothing.
    struct Silent : Reporter {
        Reply Report(const Outcome&) override { return Reply::Ok; }
    } silent;
    EventPacer pacer(session.ui, pumpIntervalMs);
    std::optional<ItemReadAhead> items;
    // Needed only when the caller brings no maker of its own. It gets the whole path list up
    // front, and its items are then fetched by position.
    if (!make) items.emplace(registered, session.settings);
    for (qint64 k = 0; k < n; ++k) {
        // The window's texts are only seen when events run, so they are written then.
        if (pacer.Due()) {
            const QString& path = registered[static_cast<size_t>(k)];
            surface.SetOverlayCaption(QStringLiteral("登録されたファイルの再読み込み中...") +
                                      QLatin1Char('\n') + QStringLiteral("対象フォルダ : ") +
                                      ShortenPath(FolderPart(path), 30));
            progress->SetPathText(ShortenPath(path, 45));
            progress->SetValue(static_cast<int>(std::min<qint64>(k, INT_MAX)));
            progress->SetCaption(ProgressCaption(ProgressTask::ReadingFileInfo, k * 100 / range));
            pacer.Pump();
        }
        // Checked right after the pump, since a cancel can arrive while events run, and before the
        // load, so that no further item is added.
        if (session.CancelRequested) break;
        const auto index = static_cast<std::size_t>(k);
        if (make) {
            LoadFile(session, registered[index], true, silent, make);
        } else {
            // The lambda ignores the path and settings it is given, because the read-ahead
            // received both when it was built; the index ties its result to the path passed here.
            LoadFile(session, registered[index], true, silent,
                     [&](const QString&, const Settings&) { return items->Make(index); });
        }
    }
    // Cleared again so that a cancel of this run isn't taken for one by whatever tests the flag
    // next.
    session.CancelRequested = false;
    progress.reset();
    surface.SetMainEnabled(true);
    surface.SetListShown(true);
    surface.SetOverlayShown(false);
    UpdateStatusCounts(session);
}

// The detail area and the player are reset first, as both may still refer to an item of the list
// that ReloadAll is about to empty. If the user declines the question, nothing is touched.
void CmdReload(Session& session, Reporter& reporter, int pumpIntervalMs) {
    if (!Confirm(reporter, session.settings.Msgbox, Question::Reload)) return;
    ClearDetails(session);
    session.Player().ResetPlayer();
    ReloadAll(session, pumpIntervalMs);
    PickUpPendingAutoUpdate(session, reporter);
}

}  // namespace saffrel
