#include "filelist/ApplyRenames.h"

#include <QFile>
#include <cerrno>

#include "filelist/DetailText.h"
#include "filelist/ListCommands.h"
#include "filelist/basFileControl.h"
#include "platform/SpaceTrim.h"

namespace saffrel {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

ApplyResult ClassifyError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL: return ApplyResult::BadName;
        case EEXIST:
        case ENOTEMPTY: return ApplyResult::NameTaken;
        case EACCES:
        case EPERM:
        case EBUSY:
        case EROFS:
        case ETXTBSY: return ApplyResult::NoAccess;
        default: return ApplyResult::Reported;
    }
}

// The file system would take a name with a NUL as a shorter one, and a name it cannot store may come
// back cut; text that does not survive the trip to bytes would end up as some other name.
bool FileSystemTakesName(const QString& newPath, FileSystemOps& fs) {
    const QString name = FileName(newPath);
    const QByteArray bytes = QFile::encodeName(name);
    if (bytes.contains('\0') || QFile::decodeName(bytes) != name) return false;
    return bytes.size() <= fs.NameMax(QFile::encodeName(FolderPart(newPath)));
}

void SelectOnly(FileItemList& list, ItemIndex index) {
    for (ItemIndex i = 1; i <= list.Count(); ++i)
        if (i != index && list.Item(i).Selected) list.SetSelected(i, false);
    if (!list.Item(index).Selected) list.SetSelected(index, true);
}

ApplyResult Succeed(Session& session, ItemIndex index, const QString& newPath) {
    const bool uncheck = session.settings.UpdateRemChk == 1 && session.settings.AutoUpdate != 1;
    const bool selected = session.list.Item(index).Selected;
    session.list.Modify(index, [&](FileItem& item) { item.Location = newPath; });
    // Looking up the first selected item walks the list, so only a selected item pays for it.
    if (selected && session.list.FirstSelectedIndex() == index) {
        DetailTexts details = session.view.Details();
        details.FileName = newPath;
        session.view.SetDetails(details);
    }
    if (uncheck) session.list.SetChecked(index, false);
    return ApplyResult::Applied;
}

}  // namespace

void ReleasePlayerFile(Session& session, const QString& location) {
    // The player panel closes its device here once it has one; until then the path is all it holds.
    if (location == session.player.PlayingPath) session.player.PlayingPath.clear();
    session.player.SelectedMediaPath.clear();
    session.view.SetPanelText(2, kPlayerWaitingText);
}

QString NewPath(const FileItem& item) {
    QString path = FolderPart(item.Location) + TrimTrailingSpaces(item.RenameName);
    const QString extension = FileExtension(item.Location);
    if (!extension.isEmpty()) path += QLatin1Char('.') + extension.toLower();
    return path;
}

QString ApplyReasonLine(ApplyResult result) {
    switch (result) {
        case ApplyResult::MissingName: return QStringLiteral("リネーム名が存在しません");
        case ApplyResult::InvalidChar: return QStringLiteral("リネーム名に不正な文字が含まれています");
        case ApplyResult::NameTaken: return QStringLiteral("リネーム名と同名のファイルが存在します");
        case ApplyResult::NoAccess: return QStringLiteral("ファイルにアクセスできません");
        case ApplyResult::BadName: return QStringLiteral("リネーム名が無効 または 長すぎます");
        default: return {};
    }
}

ApplyResult ApplyOne(Session& session, ItemIndex index, FileSystemOps& fs) {
    const QString location = session.list.Item(index).Location;
    ReleasePlayerFile(session, location);

    const QString renameName = session.list.Item(index).RenameName;
    const QString newPath = NewPath(session.list.Item(index));
    // A file that already carries its name is done, whatever the name holds: on this system names
    // may well contain characters that a new rename name may not.
    if (newPath == location) return Succeed(session, index, newPath);

    ApplyResult result;
    int error = 0;
    if (TrimSpaces(renameName).isEmpty()) {
        result = ApplyResult::MissingName;
    } else if (FirstInvalidChar(renameName) != 0) {
        result = ApplyResult::InvalidChar;
    } else if (!FileSystemTakesName(newPath, fs)) {
        result = ApplyResult::BadName;
    } else {
        error = SafeRename(QFile::encodeName(location), QFile::encodeName(newPath), fs).error;
        if (error == 0) return Succeed(session, index, newPath);
        result = ClassifyError(error);
    }

    if (result == ApplyResult::Reported) {
        session.ui.MessageBox(QString::number(error) + QLatin1Char(' ') + SystemErrorText(error) + kLineBreak +
                                  QStringLiteral("リネームに適応できませんでした"),
                              MsgButtons::Ok, MsgIcon::Critical, kApplyTitle);
    } else {
        if (session.settings.ErrSkip != 0) return result;
        session.ui.MessageBox(ApplyReasonLine(result) + kLineBreak + QStringLiteral("ファイルに適応できませんでした"),
                              MsgButtons::Ok, MsgIcon::Exclamation, kApplyTitle);
    }
    ReportApplyError(session, index);
    return ApplyResult::Reported;
}

void ReportApplyError(Session& session, ItemIndex index) {
    session.view.SetMainEnabled(true);
    session.view.FocusList();
    SelectOnly(session.list, index);
    ShowDetails(session, index);
}

ApplyCounts ApplyItems(Session& session, bool all, FileSystemOps& fs) {
    ApplyCounts counts;
    BusyPointer busy(session.ui);
    session.view.SetMainEnabled(false);

    ItemIndex failed = 0;
    const int itemCount = session.list.Count();
    for (ItemIndex i = 1; i <= itemCount; ++i) {
        if (!all && !session.list.Item(i).Checked) continue;
        const ApplyResult result = ApplyOne(session, i, fs);
        if (result == ApplyResult::Applied) {
            ++counts.applied;
        } else if (result == ApplyResult::Reported) {
            failed = i;
            break;
        } else {
            ++counts.skipped;
            if (session.settings.UpdateErrChk == 1) session.list.SetChecked(i, true);
        }
    }

    const QString appliedLine = QString::number(counts.applied) + QStringLiteral(" 個のファイルを適応しました");
    if (failed != 0) {
        counts.aborted = true;
        if (session.settings.UpdateErrChk == 1) session.list.SetChecked(failed, true);
        if (counts.applied >= 1)
            session.ui.MessageBox(appliedLine + kLineBreak + QStringLiteral("エラーにより処理が中断されました"),
                                  MsgButtons::Ok, MsgIcon::Exclamation, kApplyTitle);
        UpdateStatusCounts(session);
        return counts;
    }

    if (counts.applied + counts.skipped > 0) {
        const QString first =
            counts.applied >= 1 ? appliedLine : QStringLiteral("正常に適応が完了したファイルはありません");
        const QString second =
            counts.skipped >= 1
                ? QString::number(counts.skipped) + QStringLiteral(" 個のファイルがエラーでスキップされました")
                : QStringLiteral("エラーでスキップされたファイルはありません");
        session.ui.MessageBox(first + kLineBreak + second, MsgButtons::Ok,
                              counts.skipped == 0 ? MsgIcon::Information : MsgIcon::Exclamation, kApplyTitle);
    }
    session.view.SetMainEnabled(true);
    UpdateStatusCounts(session);
    return counts;
}

namespace {

// Confirmations A (checked items) and B (all items).
void ConfirmAndApply(Session& session, bool all, FileSystemOps& fs) {
    const QString scope = all ? QStringLiteral("全アイテムのリネーム名をファイルに適応します")
                              : QStringLiteral("チェックアイテムのリネーム名をファイルに適応します");
    if (!Confirm(session.ui, session.settings.Msgbox,
                 scope + kLineBreak + QStringLiteral("この操作は元に戻せません。実行しますか"), MsgButtons::YesNo,
                 MsgIcon::Question, kApplyTitle))
        return;
    ApplyItems(session, all, fs);
}

}  // namespace

void CmdApplyChecked(Session& session, FileSystemOps& fs) { ConfirmAndApply(session, false, fs); }

void CmdApplyAll(Session& session, FileSystemOps& fs) { ConfirmAndApply(session, true, fs); }

void CmdApplyThis(Session& session, FileSystemOps& fs) {
    const ItemIndex index = session.list.FirstSelectedIndex();
    if (index == 0) return;
    // A single item is applied on purpose, so its failure is always told.
    const qint16 storedErrSkip = session.settings.ErrSkip;
    session.settings.ErrSkip = 0;
    const ApplyResult result = ApplyOne(session, index, fs);
    session.settings.ErrSkip = storedErrSkip;

    if (result == ApplyResult::Applied) {
        if (session.settings.UpdateRemChk == 1) session.list.SetChecked(index, false);
        session.ui.MessageBox(QStringLiteral("選択されたアイテムの適応が完了しました"), MsgButtons::Ok,
                              MsgIcon::Information, kApplyTitle);
    } else if (session.settings.UpdateErrChk == 1) {
        session.list.SetChecked(index, true);
    }
    UpdateStatusCounts(session);
}

}  // namespace saffrel
