// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FolderLoader.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/MessageTexts.h"
#include "core/basFileControl.h"
#include "filelist/FolderSearch.h"
#include "filelist/ItemReadAhead.h"
#include "filelist/ListCommands.h"
#include "platform/SystemError.h"
#include "settings/ExtensionSettings.h"

namespace saffrel {

namespace {

QString ExtensionKey(const QString& path) {
    const QString name = FileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

}  // namespace

QString IconKeyForFile(const QString& path) {
    // The type comes from the name only, so files sharing an extension share the answer; names
    // without one can still match whole-name patterns ("Makefile") and are looked up each time.
    static QHash<QString, QString> byExtension;
    const QString extension = ExtensionKey(path);
    if (!extension.isEmpty()) {
        const auto it = byExtension.constFind(extension);
        if (it != byExtension.constEnd()) return *it;
    }
    static const QMimeDatabase database;
    const QString key = QStringLiteral("ICONKEY") +
                        database.mimeTypeForFile(FileName(path), QMimeDatabase::MatchExtension).iconName();
    if (!extension.isEmpty()) byExtension.insert(extension, key);
    return key;
}

bool IsTrashPath(const QString& path) {
    const QString lower = path.toLower();
    if (lower.contains(QStringLiteral("/.local/share/trash/")) || lower.contains(QStringLiteral("/.trash/")))
        return true;
    static const QRegularExpression volumeTrash(QStringLiteral("/\\.trash-[0-9]+/"));
    if (lower.contains(volumeTrash)) return true;
    static const QString dataHomeTrash = [] {
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        return dataHome.isEmpty() ? QString()
                                  : (QDir::cleanPath(dataHome) + QStringLiteral("/Trash/")).toLower();
    }();
    return !dataHomeTrash.isEmpty() && lower.startsWith(dataHomeTrash);
}

namespace {

StatSeen IdentityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev),        static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint32_t>(st.st_mode),       static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec), static_cast<std::int64_t>(st.st_mtim.tv_nsec),
            static_cast<std::int64_t>(st.st_ctim.tv_sec), static_cast<std::int64_t>(st.st_ctim.tv_nsec)};
}

// errno of the stat, 0 when it succeeded.
int StatFile(const QString& path, StatSeen& identity) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return errno;
    identity = IdentityOf(st);
    return 0;
}

FileItemResult ItemFromReading(const QString& path, const Settings& settings, const FileReading& reading) {
    FileItemResult out;
    if (reading.statError != 0) {
        out.error = ReadError{reading.statError, SystemErrorText(reading.statError)};
        return out;
    }
    FileItem item;
    item.IconKey = IconKeyForFile(path);
    item.Kind = reading.kind;
    item.RenameName = BaseName(path);
    item.Title = reading.info.info.Title;
    item.Artist = reading.info.info.Artist;
    item.SizeText = FormatSize(static_cast<qint64>(reading.seen.size));
    item.Location = path;
    item.Checked = settings.LoadChk == 1;
    out.item = std::move(item);
    return out;
}

}  // namespace

FileReading ReadForItem(const QString& path, bool extraFormats, TextEncoding encoding) {
    FileReading reading;
    reading.kind = FileKindFromExtension(FileExtension(path), extraFormats);
    // A file whose text cannot be read gets empty texts, whichever reader it has: one unreadable
    // page must not end the load of a whole folder.
    reading.info = ReadListInfo(path, reading.kind, encoding);
    reading.statError = StatFile(path, reading.seen);
    return reading;
}

FileItemResult MakeFileItem(const QString& path, const Settings& settings) {
    FileReading reading;
    reading.kind = FileKindFromExtension(FileExtension(path), settings.ExtraFormats == 1);
    reading.info = ReadListInfo(path, reading.kind, TextEncodingOf(settings));
    // The reader's open has told the size already; only a file no reader opened is looked at again.
    // Reading ahead needs the whole identity to see a later change, so it always asks (ReadForItem).
    if (reading.info.size)
        reading.seen.size = static_cast<std::int64_t>(*reading.info.size);
    else
        reading.statError = StatFile(path, reading.seen);
    return ItemFromReading(path, settings, reading);
}

FileItemResult MakeFileItemFromReading(const QString& path, const Settings& settings,
                                       const FileReading& earlier) {
    // A file removed, replaced, written or made unreadable since it was read is read again, so that
    // reading ahead never shows what a read at this point would not.
    StatSeen now;
    if (StatFile(path, now) != 0 || earlier.statError != 0 || !(now == earlier.seen) ||
        earlier.kind != FileKindFromExtension(FileExtension(path), settings.ExtraFormats == 1))
        return MakeFileItem(path, settings);
    return ItemFromReading(path, settings, earlier);
}

std::optional<ReadError> AddFile(Session& session, const QString& path) {
    FileItemResult made = MakeFileItem(path, session.settings);
    if (!made.item) return made.error;
    session.list.Append(std::move(*made.item));
    return std::nullopt;
}

namespace {

// One run of the folder load. The run ends in one of three ways: done (with or without cancel),
// failed (one message), or "browse again" when the user asks for another folder.
class FolderLoad {
  public:
    FolderLoad(Session& session, const LoadPolicy& policy, Reporter& reporter)
        : s_(session), policy_(policy), reporter_(reporter), pacer_(session.ui, policy.pumpIntervalMs) {}

    // True when the user asked to pick another folder.
    bool Run() {
        Settings& settings = s_.settings;
        s_.CancelRequested = false;
        const QString remembered = settings.DirPath;
        if (policy_.showDialog)
            settings.DirPath = s_.Pickers().BrowseForFolder(
                QStringLiteral("リネームするファイルが格納されているフォルダを選択してください"),
                settings.DirPath);
        if (settings.DirPath.isEmpty()) {
            settings.DirPath = remembered;
            return false;
        }
        if (!settings.DirPath.endsWith(QLatin1Char('/'))) settings.DirPath += QLatin1Char('/');
        if (policy_.showDialog && !policy_.subfolders && AlreadyLoaded(settings.DirPath)) return false;

        const QString filter = BuildFilterText(settings);
        progress_ = s_.Progress().CreateProgressWindow(s_.CancelRequested);
        progress_->SetPicture(ProgressPicture::FolderSearch);
        s_.Surface().SetOverlayCaption(QStringLiteral("フォルダ内を検索しています...") + QLatin1Char('\n') +
                                       QStringLiteral("検索対象 : ") + ShortenPath(settings.DirPath, 30));
        s_.Surface().SetMainEnabled(false);
        s_.Surface().SetListShown(false);
        s_.Surface().SetOverlayShown(true);

        SearchContext context{s_.ui, s_.CancelRequested, pacer_, progress_.get()};
        SearchOutcome found = SearchFolder(settings.DirPath, filter, policy_.subfolders, context);
        if (found.failure) {
            Fail(*found.failure);
            return false;
        }
        // A search the user stopped goes straight on to finishing: "no files found" would be untrue.
        if (policy_.showDialog && !found.cancelled &&
            (found.files.empty() || IsTrashPath(found.files.front())))
            return AskForAnotherFolder();

        busy_.emplace(s_.ui);
        if (policy_.clearListFirst) ClearListWithoutAsking(s_);
        if (!ReadFiles(found.files)) return false;
        s_.CancelRequested = false;
        PadSizeColumn(s_.list);
        progress_.reset();
        UpdateStatusCounts(s_);
        busy_.reset();
        s_.Surface().SetListShown(true);
        s_.Surface().SetOverlayShown(false);
        TellPassedOver(found);
        return false;
    }

  private:
    // Subfolders the user may not read were passed over; the user hears of them once, at the end.
    void TellPassedOver(const SearchOutcome& found) {
        if (found.unreadableFolders.empty()) return;
        FoldersPassedOver passed;
        for (const PassedOverFolder& folder : found.unreadableFolders) passed.folders << folder.path;
        reporter_.Report(passed);
    }

    bool AlreadyLoaded(const QString& folder) {
        for (const FileItem& item : s_.list.Items()) {
            if (FolderPart(item.Location) != folder) continue;
            reporter_.Report(FolderAlreadyLoaded{folder});
            return true;
        }
        return false;
    }

    bool AskForAnotherFolder() {
        s_.Surface().SetListShown(true);
        s_.Surface().SetOverlayShown(false);
        progress_.reset();
        return Affirmative(reporter_.Report(Asked{Question::BrowseAnotherFolder}));
    }

    // False when a file ended the load with a failure.
    bool ReadFiles(const std::vector<QString>& files) {
        FileItemList& list = s_.list;

        const qint64 range = files.empty() ? 1 : static_cast<qint64>(files.size());
        progress_->SetRange(static_cast<int>(std::min<qint64>(range, INT_MAX)));
        progress_->SetCaption(ProgressStartCaption(ProgressTask::ReadingFileInfo));

        ItemReadAhead items(files, s_.settings);
        std::vector<FileItem> batch;
        const auto flush = [&] {
            if (!batch.empty()) list.Append(std::move(batch));
            batch.clear();
        };
        for (qint64 i = 1; i <= static_cast<qint64>(files.size()); ++i) {
            if (s_.CancelRequested) break;
            const QString& path = files[static_cast<size_t>(i - 1)];
            // The progress texts are only seen when events run, so they are written then.
            if (pacer_.Due()) {
                progress_->SetPathText(ShortenPath(path, 45));
                progress_->SetValue(static_cast<int>(std::min<qint64>(i, INT_MAX)));
                progress_->SetCaption(ProgressCaption(ProgressTask::ReadingFileInfo, i * 100 / range));
                flush();
                pacer_.Pump();
            }
            if (IsTrashPath(path) || list.ContainsLocation(path)) continue;
            FileItemResult made = items.Make(static_cast<std::size_t>(i - 1));
            // Gone since the search listed it (a download's temporary file, a sync): passed over
            // like a dangling link, so that a folder others write into can still be loaded.
            if (!made.item && (made.error.code == ENOENT || made.error.code == ENOTDIR)) continue;
            if (!made.item) {
                flush();
                Fail(SearchFailure{false, made.error.code});
                return false;
            }
            batch.push_back(std::move(*made.item));
        }
        flush();
        return true;
    }

    void Fail(const SearchFailure& failure) {
        if (failure.pathInaccessible) {
            reporter_.Report(FolderUnreachable{});
        } else {
            reporter_.Report(FolderSearchFailed{failure.code});
        }
        s_.settings.DirPath.clear();
        PadSizeColumn(s_.list);
        s_.Surface().SetListShown(true);
        UpdateStatusCounts(s_);
        busy_.reset();
        s_.Surface().SetOverlayShown(false);
        progress_.reset();
    }

    Session& s_;
    LoadPolicy policy_;
    Reporter& reporter_;
    EventPacer pacer_;
    std::unique_ptr<ProgressView> progress_;
    std::optional<BusyPointer> busy_;
};

}  // namespace

void LoadFolder(Session& session, const LoadPolicy& policy, Reporter& reporter) {
    // "Browse again" starts a fresh run with the dialog; a loop rather than a nested call keeps the
    // stack flat however often the user answers yes.
    bool again = FolderLoad(session, policy, reporter).Run();
    LoadPolicy withDialog = policy;
    withDialog.showDialog = true;
    while (again) again = FolderLoad(session, withDialog, reporter).Run();
}

void LoadFolderFromArgument(Session& session, const QString& folder, Reporter& reporter, int pumpIntervalMs) {
    if (folder.isEmpty()) return;
    // Like an argument that is no UTF-8: a folder that cannot be named is passed over.
    std::optional<QString> absolute = AbsolutePath(folder);
    if (!absolute) return;
    QString path = std::move(*absolute);
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    session.settings.DirPath = path;
    LoadPolicy policy = LoadPolicy::Added(session.settings);
    policy.pumpIntervalMs = pumpIntervalMs;
    LoadFolder(session, policy, reporter);
}

}  // namespace saffrel
