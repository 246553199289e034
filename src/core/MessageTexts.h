// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/Interaction.h"
#include "core/Outcome.h"

namespace saffrel {

// One message box as the user sees it: the lines joined by CR LF, the buttons, the icon, the title.
struct MessageText {
    QString prompt;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    QString title;
};

inline const QString kApplyTitle = QStringLiteral("ファイルに適応");
inline const QString kRenameToTitleTitle = QStringLiteral("タイトルにリネーム");
inline const QString kAutoModeTitle = QStringLiteral("自動適応モード");
inline const QString kFolderTitle = QStringLiteral("フォルダ参照");
inline const QString kSettingsTitle = QStringLiteral("設定");
inline const QString kHistoryTitle = QStringLiteral("変更履歴");

// The boxes the window shows on its own, outside the outcomes of the file-list logic.
enum class WindowNotice {
    InitialisationError,  // a value of the settings file was refused at start-up
    HelpUnavailable,
    EmptySearchText,     // a checked find/replace row of the modify dialog has nothing to find
    InvalidReplacement,  // a replacement text holds a character no file name may hold
};
MessageText NoticeMessage(WindowNotice notice);

// Shows the box and gives the button the user chose; a dialog names itself as the owner, so the
// keyboard comes back to it when the box closes.
inline MsgAnswer ShowMessage(Interaction& ui, const MessageText& text, QObject* owner = nullptr) {
    return owner ? ui.MessageBoxOver(owner, text.prompt, text.buttons, text.icon, text.title)
                 : ui.MessageBox(text.prompt, text.buttons, text.icon, text.title);
}

// The caption of the progress window of a long task: "TASK0% 完了しました" before the first file,
// "TASK  N% 完了しました" while it runs.
enum class ProgressTask { ReadingFileInfo, EditingNames };
QString ProgressStartCaption(ProgressTask task);
QString ProgressCaption(ProgressTask task, qint64 percent);

// The box of an outcome, byte for byte as the window shows it. Every text the file-list logic
// wants told is composed here, for the window and the command-line tool alike.
MessageText ComposeMessage(const Outcome& outcome);

// The reason line of a classified failure (results 1 to 5); empty for the others.
QString ApplyReasonLine(ApplyResult result);

// The first line of a failed apply's box: the reason line, or for an unexpected error its number,
// a space and the system's description.
QString ApplyFailureLine(const ApplyOutcome& outcome);

// Why a change the disk refused was not made, in one line of its box: the reason line, or for an
// unexpected error its number and the system's description.
QString FailureReason(const Outcome& failure);

// Why a planned change stayed undone when its command ended before it: a failure stopped it, or the
// user did.
QString NotStartedNote();

// The line of a failed apply's box that names where a file left under a temporary name now is.
QString StrandedLine(const QString& path);
// The line that names where another program's file, saved under the new name while the rename
// took it, was kept.
QString KeptLine(const QString& path);

// The texts of the change history, for its window and the command-line tool.
QString HistoryCommandLabel(const QString& commandKey);
QString ChangeKindLabel(ChangeKind kind);
QString ChangeStateLabel(ChangeState state);
// How far the batch has been undone; empty when it never was.
QString BatchUndoLabel(const BatchRecord& batch);
// The local time of a batch, as the history shows it.
QString HistoryTimeText(qint64 timeMs);
// Why the history cannot be kept, as one line.
QString JournalFailureLine(const JournalFailure& failure);
// Why an undo left a file as it is.
QString UndoConflictReasonText(const UndoConflict& conflict);
// The file and the reason, as the summary names them.
QString UndoConflictLine(const UndoConflict& conflict);

}  // namespace saffrel
