// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MessageTexts.h"

#include <QDateTime>

#include "platform/SystemError.h"

namespace saffrel {

namespace {

// Turns the program's outcomes, questions and notices into the Japanese texts the user reads.
// ComposeMessage visits an Outcome with Composer, whose overloads build a MessageText on the spot
// or hand the longer cases to a helper; NoticeMessage covers the notices that are not part of
// Outcome. The other public functions supply single lines, labels and captions, and the composed
// boxes reuse several of them, which keeps the wording the same in both places. FailureReason goes
// the other way and cuts one line out of a composed prompt, so it depends on the line order chosen
// in Composer.
const QString kLineBreak = QStringLiteral("\r\n");

// Puts one break between the parts and none at the end, so calls can be nested: Lines(Lines(a, b),
// c) gives three lines. An empty part still takes up a line.
QString Lines(const QString& first, const QString& second) { return first + kLineBreak + second; }

// The button pair decides which answer means consent: Yes for a YesNo question, Ok for an OkCancel
// one. Whoever asks must test for the matching reply, so a pair changed here has to be changed
// there too.
MessageText QuestionText(Question question) {
    switch (question) {
        case Question::ApplyChecked:
            return {Lines(QStringLiteral("チェックアイテムのリネーム名をファイルに適応します"),
                          QStringLiteral("この操作は元に戻せません。実行しますか")),
                    MsgButtons::YesNo, MsgIcon::Question, kApplyTitle};
        case Question::ApplyAll:
            return {Lines(QStringLiteral("全アイテムのリネーム名をファイルに適応します"),
                          QStringLiteral("この操作は元に戻せません。実行しますか")),
                    MsgButtons::YesNo, MsgIcon::Question, kApplyTitle};
        case Question::RenameToTitleChecked:
            return {QStringLiteral("チェックアイテムのリネーム名を、それぞれのタイトルに変更します"),
                    MsgButtons::OkCancel, MsgIcon::Question, kRenameToTitleTitle};
        case Question::RenameToTitleAll:
            return {QStringLiteral("全アイテムのリネーム名を、それぞれのタイトルに変更します"),
                    MsgButtons::OkCancel, MsgIcon::Question, kRenameToTitleTitle};
        case Question::ClearList:
            return {QStringLiteral("現在の編集内容を破棄して、リストをクリアします"), MsgButtons::OkCancel,
                    MsgIcon::Question, QStringLiteral("リストクリア")};
        case Question::RevertChecked:
            return {QStringLiteral("チェックアイテムのリネーム名を現在のファイル名に戻します"),
                    MsgButtons::OkCancel, MsgIcon::Information, QStringLiteral("元に戻す")};
        case Question::RevertAll:
            return {QStringLiteral("全アイテムのリネーム名を現在のファイル名に戻します"),
                    MsgButtons::OkCancel, MsgIcon::Information, QStringLiteral("元に戻す")};
        case Question::RestoreDefaultsAndExit:
            return {QStringLiteral("設定をすべてデフォルトに戻して終了します"), MsgButtons::YesNo,
                    MsgIcon::Question, QStringLiteral("設定をデフォルトに戻して終了")};
        case Question::Reload:
            return {QStringLiteral("再読み込みを行うと現在の編集内容はすべて失われます。実行しますか"),
                    MsgButtons::OkCancel, MsgIcon::Question, QStringLiteral("再読み込み")};
        case Question::UndoBatch:
            return {Lines(QStringLiteral("選択された変更を元に戻します"), QStringLiteral("実行しますか")),
                    MsgButtons::YesNo, MsgIcon::Question, kHistoryTitle};
        case Question::BrowseAnotherFolder:
            return {Lines(QStringLiteral("指定されたフォルダ内にファイルが見つかりませんでした"),
                          QStringLiteral("別のフォルダを参照しますか")),
                    MsgButtons::YesNo, MsgIcon::Question, kFolderTitle};
    }
    // Reached by a value that none of the cases lists. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point out a question added without a text.
    return {};
}

QString AppliedLine(int applied) {
    return QString::number(applied) + QStringLiteral(" 個のファイルを適応しました");
}

// Builds two to four lines: the reason, what could not be done, then where files were left. It
// expects a failure; a result for which ApplyReasonLine has no text would give a prompt that
// begins with an empty line.
MessageText ApplyFailureText(const ApplyOutcome& outcome) {
    QString prompt;
    MsgIcon icon = MsgIcon::Exclamation;
    // An unexpected error has no prepared sentence, so its first line comes from the system error
    // number, and it is the one result that raises the icon to Critical.
    if (outcome.result == ApplyResult::Unexpected) {
        prompt = Lines(ApplyFailureLine(outcome), QStringLiteral("リネームに適応できませんでした"));
        icon = MsgIcon::Critical;
    } else {
        prompt = Lines(ApplyFailureLine(outcome), QStringLiteral("ファイルに適応できませんでした"));
    }
    // A file that could be neither renamed nor put back must not be looked for under its old name.
    if (!outcome.strandedAt.isEmpty()) prompt += kLineBreak + StrandedLine(outcome.strandedAt);
    // Independent of the line before: when both paths are set both lines appear, the stranded file
    // first.
    if (!outcome.keptAt.isEmpty()) prompt += kLineBreak + KeptLine(outcome.keptAt);
    return {prompt, MsgButtons::Ok, icon, kApplyTitle};
}

MessageText ModeText(ModeNotice notice) {
    switch (notice) {
        case ModeNotice::SwitchedOff:
            return {QStringLiteral("自動適応モードが無効になりました"), MsgButtons::Ok, MsgIcon::Information,
                    kSettingsTitle};
        case ModeNotice::SwitchedOn:
            return {QStringLiteral("自動適応モードが有効になりました"), MsgButtons::Ok, MsgIcon::Information,
                    kSettingsTitle};
        case ModeNotice::SwitchPending:
            return {QStringLiteral(
                        "この設定は 次回起動時 または 「再読み込み」「リストクリア」 実行後に有効となります"),
                    MsgButtons::Ok, MsgIcon::Information, kSettingsTitle};
    }
    return {};
}

// Caps on the entries that a box lists by name, so that its height stays bounded however many
// there are; the rest is given as a number.
constexpr int kFoldersNamed = 10;
constexpr int kConflictsNamed = 10;

// The first line is there in every case, with a sentence of its own for zero; conflicts, unclear
// changes and deleted files add lines only when there are some.
MessageText UndoFinishedText(const UndoFinished& done) {
    QString prompt = done.undone >= 1
                         ? QString::number(done.undone) + QStringLiteral(" 個の変更を元に戻しました")
                         : QStringLiteral("元に戻した変更はありません");
    if (!done.conflicts.empty()) {
        // This is the full number of conflicts, not the number listed below it.
        prompt += kLineBreak + QStringLiteral("次の ") + QString::number(done.conflicts.size()) +
                  QStringLiteral(" 個のファイルは元に戻せませんでした");
        // With 12 conflicts, 10 are named and the line after them counts the other 2; with exactly
        // 10 there is no such line. The template argument is spelled out because size() and the
        // int constant differ in type, which std::min could not deduce.
        const size_t named = std::min<size_t>(done.conflicts.size(), kConflictsNamed);
        for (size_t i = 0; i < named; ++i) prompt += kLineBreak + UndoConflictLine(done.conflicts[i]);
        if (done.conflicts.size() > named)
            prompt += kLineBreak + QStringLiteral("ほか ") + QString::number(done.conflicts.size() - named) +
                      QStringLiteral(" 個のファイル");
    }
    if (done.unclear >= 1)
        prompt += kLineBreak + QString::number(done.unclear) +
                  QStringLiteral(" 個の変更は実行されたかどうか不明なため元に戻していません");
    if (done.deleted >= 1)
        prompt += kLineBreak + QString::number(done.deleted) +
                  QStringLiteral(" 個のファイルは完全に削除されたため元に戻せません");
    // Files deleted for good do not count here: an undo that only had to leave those out still
    // shows the Information icon, while one conflict or unclear change makes it Exclamation.
    const bool clean = done.conflicts.empty() && done.unclear == 0;
    return {prompt, MsgButtons::Ok, clean ? MsgIcon::Information : MsgIcon::Exclamation, kHistoryTitle};
}
const QString kFileLoadTitle = QStringLiteral("ファイル読み込み");
const QString kMoveTitle = QStringLiteral("ファイル移動");
const QString kDeleteTitle = QStringLiteral("ファイル削除");

// A field as written can be as long as the format; a box holds the start of it.
constexpr qsizetype kFieldShown = 40;

MessageText FormatRefusalText(const RenameFormatError& error) {
    QString prompt;
    switch (error.fault) {
        case RenameFormatFault::UnknownField: {
            QString field = error.field;
            if (field.size() > kFieldShown) {
                // Sizes are in UTF-16 units. If the 40th unit is the first half of a surrogate
                // pair, the cut moves back to 39 so that the pair is not split into an unreadable
                // character. The index is valid because the field is longer than 40 here; the
                // ellipsis comes on top of the cut length.
                const qsizetype cut =
                    field.at(kFieldShown - 1).isHighSurrogate() ? kFieldShown - 1 : kFieldShown;
                field = field.first(cut) + QStringLiteral("…");
            }
            prompt = Lines(QStringLiteral("リネーム名の形式に不明な項目があります"), field);
            break;
        }
        case RenameFormatFault::Brackets:
            prompt = QStringLiteral("リネーム名の形式の括弧が正しくありません");
            break;
        case RenameFormatFault::Percent:
            prompt = QStringLiteral("リネーム名の形式の % が正しくありません");
            break;
    }
    return {prompt, MsgButtons::Ok, MsgIcon::Exclamation, kSettingsTitle};
}

// Start and step each have a message for input that is no 32-bit integer; Overflow is for two
// valid numbers whose sequence leaves the range on the way.
MessageText CounterRefusalText(const CounterRefused& refused) {
    QString prompt;
    switch (refused.fault) {
        case CounterFault::StartNotANumber:
            prompt = QStringLiteral("開始番号には -2147483648 から 2147483647 までの整数を指定してください");
            break;
        case CounterFault::StepNotANumber:
            prompt = QStringLiteral("増分には -2147483648 から 2147483647 までの整数を指定してください");
            break;
        // Position counts from 1, so the number shown is start plus (position - 1) steps. Start
        // 2147483640 with step 5 gives 2147483645 at position 2 and 2147483650 at position 3, the
        // first one past the limit. As the result lies outside the 32-bit range, the sum has to be
        // calculated in a wider type.
        case CounterFault::Overflow:
            prompt = Lines(QStringLiteral("連番が -2147483648 から 2147483647 までの範囲を超えます"),
                           QStringLiteral("開始番号 %1、増分 %2 では %3 個目の番号が %4 になります")
                               .arg(refused.start)
                               .arg(refused.step)
                               .arg(refused.position)
                               .arg(refused.start + (refused.position - 1) * refused.step));
            break;
    }
    return {prompt, MsgButtons::Ok, MsgIcon::Exclamation, kSettingsTitle};
}

// The visitor for Outcome, with an overload for each kind of result. std::visit must be able to
// call it with every alternative, so a new alternative that no overload accepts stops the build
// instead of going without a message.
struct Composer {
    MessageText operator()(const Asked& asked) const { return QuestionText(asked.question); }
    MessageText operator()(const ApplyOutcome& outcome) const { return ApplyFailureText(outcome); }
    // Unlike ApplyFinished, this has no special sentence for zero: a run stopped at its first file
    // reports 0 applied files.
    MessageText operator()(const ApplyStopped& stopped) const {
        return {Lines(AppliedLine(stopped.applied), QStringLiteral("エラーにより処理が中断されました")),
                MsgButtons::Ok, MsgIcon::Exclamation, kApplyTitle};
    }
    // The two lines are chosen separately, each with its own sentence for zero. Only skipped files
    // affect the icon, so a run with nothing applied and nothing skipped is still Information.
    MessageText operator()(const ApplyFinished& done) const {
        const QString first = done.applied >= 1 ? AppliedLine(done.applied)
                                                : QStringLiteral("正常に適応が完了したファイルはありません");
        const QString second =
            done.skipped >= 1
                ? QString::number(done.skipped) + QStringLiteral(" 個のファイルがエラーでスキップされました")
                : QStringLiteral("エラーでスキップされたファイルはありません");
        return {Lines(first, second), MsgButtons::Ok,
                done.skipped == 0 ? MsgIcon::Information : MsgIcon::Exclamation, kApplyTitle};
    }
    MessageText operator()(const ApplyThisDone&) const {
        return {QStringLiteral("選択されたアイテムの適応が完了しました"), MsgButtons::Ok,
                MsgIcon::Information, kApplyTitle};
    }
    MessageText operator()(const NoTitleToApply&) const {
        return {QStringLiteral("タイトルが存在しないため適応できません"), MsgButtons::Ok,
                MsgIcon::Exclamation, kAutoModeTitle};
    }
    MessageText operator()(const AutoApplyRefused& refused) const {
        switch (refused.why) {
            case AutoApplyRefusal::InvalidChar:
                return {QStringLiteral("不正な文字が含まれているため適応できません"), MsgButtons::Ok,
                        MsgIcon::Exclamation, kAutoModeTitle};
            case AutoApplyRefusal::EmptyName:
                return {QStringLiteral("リネーム名が入力されていないため適応できません"), MsgButtons::Ok,
                        MsgIcon::Exclamation, kAutoModeTitle};
            case AutoApplyRefusal::EmptyBox:
                return {QStringLiteral("リネーム名を入力してください"), MsgButtons::Ok, MsgIcon::Exclamation,
                        kAutoModeTitle};
        }
        return {};
    }
    // One failure asks the user to choose a file; any other value is reported as a file that
    // cannot be played.
    MessageText operator()(const PlayerFailed& failed) const {
        const QString title = QStringLiteral("プレイヤー");
        if (failed.what == PlayerFailure::NothingChosen)
            return {QStringLiteral("再生するファイルを指定してください"), MsgButtons::Ok,
                    MsgIcon::Exclamation, title};
        return {Lines(QStringLiteral("指定されたファイルは再生できません"),
                      QStringLiteral("このファイルはサポートされていないか、壊れている可能性があります")),
                MsgButtons::Ok, MsgIcon::Critical, title};
    }
    MessageText operator()(const DropFailed& failed) const {
        return {Lines(ErrnoText(failed.error), QStringLiteral("ファイルが読み込めません")), MsgButtons::Ok,
                MsgIcon::Critical, kFileLoadTitle};
    }
    MessageText operator()(const ApplyModeChanged& changed) const { return ModeText(changed.notice); }
    // The doubled break leaves an empty line between the path and the sentence, which sets the
    // path apart. The other boxes that open with a path do the same.
    MessageText operator()(const FolderAlreadyLoaded& loaded) const {
        return {loaded.folder + QStringLiteral("\r\n\r\n") +
                    QStringLiteral("既にこのフォルダは読み込まれています"),
                MsgButtons::Ok, MsgIcon::Exclamation, kFolderTitle};
    }
    MessageText operator()(const FolderUnreachable&) const {
        return {Lines(QStringLiteral(
                          "指定されたパスにアクセスできません。メディアが挿入されているか確認してください"),
                      QStringLiteral("ファイルを読み込めませんでした")),
                MsgButtons::Ok, MsgIcon::Exclamation, kFolderTitle};
    }
    // The code is appended in parentheses to the second line, so the first stays a plain sentence
    // that can stand alone.
    MessageText operator()(const FolderSearchFailed& failed) const {
        return {Lines(QStringLiteral("検索中にエラーが発生しました"),
                      QStringLiteral("ファイルの読み込みを中断しました (") + QString::number(failed.code) +
                          QLatin1Char(')')),
                MsgButtons::Ok, MsgIcon::Critical, kFolderTitle};
    }
    // Lists at most kFoldersNamed folders, one to a line: 13 folders give 10 names and a last line
    // that counts the other 3.
    MessageText operator()(const FoldersPassedOver& passed) const {
        QString prompt = QStringLiteral("次のフォルダは読み込めませんでした");
        const qsizetype named = std::min<qsizetype>(passed.folders.size(), kFoldersNamed);
        for (qsizetype i = 0; i < named; ++i) prompt += kLineBreak + passed.folders.at(i);
        if (passed.folders.size() > named)
            prompt += kLineBreak + QStringLiteral("ほか ") + QString::number(passed.folders.size() - named) +
                      QStringLiteral(" 個のフォルダ");
        return {prompt, MsgButtons::Ok, MsgIcon::Exclamation, kFolderTitle};
    }
    // For a single file the count is left out of the sentence, so done.count matters only when
    // single is false.
    MessageText operator()(const MoveFinished& done) const {
        const QString last =
            done.single ? QStringLiteral("ファイルの移動が完了しました")
                        : QString::number(done.count) + QStringLiteral(" 個のファイルの移動が完了しました");
        return {done.folder + QStringLiteral("\r\n\r\n") + last, MsgButtons::Ok, MsgIcon::Information,
                kMoveTitle};
    }
    // The reason comes first and the consequence second. FailureReason takes the first line, so
    // swapping them would make it return the same general sentence for each failed move.
    MessageText operator()(const MoveFailed& failed) const {
        const QString last = QStringLiteral("ファイルが移動できませんでした");
        switch (failed.kind) {
            case FileErrorClass::SameName:
                return {Lines(QStringLiteral("移動先に同名のファイルがあります"), last), MsgButtons::Ok,
                        MsgIcon::Exclamation, kMoveTitle};
            case FileErrorClass::NoAccess:
                return {Lines(QStringLiteral("移動先にアクセスできません"), last), MsgButtons::Ok,
                        MsgIcon::Exclamation, kMoveTitle};
            // Leaves the switch for the general text below, which takes its reason from the error
            // number and is Critical rather than Exclamation.
            case FileErrorClass::Other:
                break;
        }
        return {Lines(ErrnoText(failed.error), last), MsgButtons::Ok, MsgIcon::Critical, kMoveTitle};
    }
    MessageText operator()(const AskDeleteForGood& asked) const {
        return {asked.path + QStringLiteral("\r\n\r\n") +
                    QStringLiteral("このファイルを完全に削除してもよろしいですか"),
                MsgButtons::YesNo, MsgIcon::Question, kDeleteTitle};
    }
    MessageText operator()(const NothingToTrash&) const {
        return {QStringLiteral("ファイルが削除できません"), MsgButtons::Ok, MsgIcon::Critical, kDeleteTitle};
    }
    // Without access the operation is named first and the reason second, the reverse of the
    // general case below. FailureReason picks the second line for exactly this kind, so the order
    // here and the test there must change together. SameName has no text of its own and gets the
    // general one.
    MessageText operator()(const DeleteFailed& failed) const {
        if (failed.kind == FileErrorClass::NoAccess)
            return {Lines(QStringLiteral("削除時にエラーが発生しました"),
                          QStringLiteral("このファイルにアクセスできません")),
                    MsgButtons::Ok, MsgIcon::Exclamation, kDeleteTitle};
        return {Lines(ErrnoText(failed.error), QStringLiteral("削除時にエラーが発生しました")),
                MsgButtons::Ok, MsgIcon::Critical, kDeleteTitle};
    }
    // Three lines through nested Lines calls: what failed, the journal's own reason, and the note
    // that work goes on without a history.
    MessageText operator()(const HistoryUnavailable& unavailable) const {
        return {
            Lines(Lines(QStringLiteral("変更履歴を記録できません"), JournalFailureLine(unavailable.failure)),
                  QStringLiteral("履歴なしで続けます")),
            MsgButtons::Ok, MsgIcon::Exclamation, kHistoryTitle};
    }
    // Names the later batch by the same time format and command label that HistoryTimeText and
    // HistoryCommandLabel give elsewhere, so that the user can recognise which one to undo first.
    MessageText operator()(const UndoRefused& refused) const {
        return {Lines(QStringLiteral("後の変更 ") + HistoryTimeText(refused.later.timeMs) +
                          QStringLiteral(" 「") + HistoryCommandLabel(refused.later.command) +
                          QStringLiteral("」 が同じファイルを変更しています"),
                      QStringLiteral("先にその変更を元に戻してください")),
                MsgButtons::Ok, MsgIcon::Exclamation, kHistoryTitle};
    }
    MessageText operator()(const UndoFinished& done) const { return UndoFinishedText(done); }
    MessageText operator()(const FileAlreadyLoaded& loaded) const {
        return {
            loaded.path + QStringLiteral("\r\n\r\n") + QStringLiteral("既にこのファイルは読み込まれています"),
            MsgButtons::Ok, MsgIcon::Exclamation, kFileLoadTitle};
    }
    MessageText operator()(const FileLoadFailed& failed) const {
        // The description runs straight on into the last words, with no line break between.
        return {QString::number(failed.code) + QLatin1Char(' ') + failed.description +
                    QStringLiteral("ファイルを読み込めませんでした"),
                MsgButtons::Ok, MsgIcon::Critical, kFileLoadTitle};
    }
    MessageText operator()(const RenameFormatRefused& refused) const {
        return FormatRefusalText(refused.error);
    }
    MessageText operator()(const CounterRefused& refused) const { return CounterRefusalText(refused); }
};

}  // namespace

// Pure composition: it shows nothing and keeps nothing, so it can also be called just for the
// text, as FailureReason does.
MessageText ComposeMessage(const Outcome& outcome) { return std::visit(Composer{}, outcome); }

QString ApplyReasonLine(ApplyResult result) {
    switch (result) {
        case ApplyResult::MissingName:
            return QStringLiteral("リネーム名が存在しません");
        case ApplyResult::InvalidChar:
            return QStringLiteral("リネーム名に不正な文字が含まれています");
        case ApplyResult::NameTaken:
            return QStringLiteral("リネーム名と同名のファイルが存在します");
        case ApplyResult::NoAccess:
            return QStringLiteral("ファイルにアクセスできません");
        case ApplyResult::BadName:
            return QStringLiteral("リネーム名が無効 または 長すぎます");
        // Results without a fixed sentence give an empty string. Unexpected is one of them, so go
        // through ApplyFailureLine when the result may be that one.
        default:
            return {};
    }
}

QString StrandedLine(const QString& path) {
    return QStringLiteral("ファイルは次の名前で残っています: ") + path;
}

QString KeptLine(const QString& path) {
    return QStringLiteral("同じ名前で他のプログラムが保存したファイルは次の名前で残っています: ") + path;
}

// The full form of the reason: the error number is read only for Unexpected, and the other results
// have their fixed sentence.
QString ApplyFailureLine(const ApplyOutcome& outcome) {
    if (outcome.result == ApplyResult::Unexpected) return ErrnoText(outcome.error);
    return ApplyReasonLine(outcome.result);
}

// Gives one line that says why something failed. An apply failure has a function for that; for the
// rest the line is taken from the composed prompt, normally the first, so a Composer overload
// should put its reason there.
QString FailureReason(const Outcome& failure) {
    if (const auto* apply = std::get_if<ApplyOutcome>(&failure)) return ApplyFailureLine(*apply);
    const QString prompt = ComposeMessage(failure).prompt;
    // The separator has to be the same as kLineBreak, or the whole prompt would come back as a
    // single line.
    const QStringList lines = prompt.split(QStringLiteral("\r\n"));
    // Deleting names the operation first and the reason after it, when it has a reason of its own.
    if (const auto* deleted = std::get_if<DeleteFailed>(&failure);
        deleted && deleted->kind == FileErrorClass::NoAccess && lines.size() > 1)
        return lines[1];
    // Valid for an empty prompt too, since split returns at least one element.
    return lines.front();
}

QString NotStartedNote() { return QStringLiteral("コマンドがここまで進む前に終わりました"); }

// Translates the key stored with a batch into the command's label. The switch works on the parsed
// enumerator, so the spelling of the keys is known to HistoryCommandFromKey alone.
QString HistoryCommandLabel(const QString& commandKey) {
    const std::optional<HistoryCommand> command = HistoryCommandFromKey(commandKey);
    // A key that is not recognised is shown as it stands, so its history entry still has a label.
    if (!command) return commandKey;
    switch (*command) {
        case HistoryCommand::ApplyChecked:
            return QStringLiteral("ファイルに適応");
        case HistoryCommand::ApplyAll:
            return QStringLiteral("すべてファイルに適応");
        case HistoryCommand::ApplyThis:
            return QStringLiteral("選択アイテムをファイルに適応");
        case HistoryCommand::RenameToTitleChecked:
            return QStringLiteral("タイトルにリネーム");
        case HistoryCommand::RenameToTitleAll:
            return QStringLiteral("すべてタイトルにリネーム");
        case HistoryCommand::RenameToTitleThis:
            return QStringLiteral("選択アイテムをタイトルにリネーム");
        case HistoryCommand::ModifyChecked:
            return QStringLiteral("リネーム名を編集");
        case HistoryCommand::ModifyAll:
            return QStringLiteral("すべてリネーム名を編集");
        case HistoryCommand::EditRenameName:
            return QStringLiteral("リネーム名の変更");
        case HistoryCommand::MoveThis:
            return QStringLiteral("選択アイテムのファイルを移動");
        case HistoryCommand::MoveChecked:
            return QStringLiteral("ファイルを移動");
        case HistoryCommand::MoveAll:
            return QStringLiteral("すべてファイルを移動");
        case HistoryCommand::DeleteThis:
            return QStringLiteral("ファイルを削除");
        case HistoryCommand::CliRename:
            return QStringLiteral("saffrel-cli rename --apply");
    }
    return commandKey;
}

QString ChangeKindLabel(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::Rename:
            return QStringLiteral("リネーム");
        case ChangeKind::Move:
            return QStringLiteral("移動");
        case ChangeKind::Trash:
            return QStringLiteral("ごみ箱へ移動");
        case ChangeKind::Delete:
            return QStringLiteral("完全に削除");
    }
    return {};
}

// Intended and Undoing are worded as still in progress, Unclear as unknown; none of the three
// claims that the change or its undo was completed.
QString ChangeStateLabel(ChangeState state) {
    switch (state) {
        case ChangeState::Intended:
            return QStringLiteral("実行中");
        case ChangeState::Done:
            return QStringLiteral("完了");
        case ChangeState::NotDone:
            return QStringLiteral("未実行");
        case ChangeState::Unclear:
            return QStringLiteral("不明");
        case ChangeState::Undoing:
            return QStringLiteral("元に戻し中");
        case ChangeState::Undone:
            return QStringLiteral("元に戻しました");
    }
    return {};
}

// Undone and undoable are counts. With 3 undone and 0 still undoable the batch reads as undone;
// with 3 and 2 it reads as partly undone. With none undone the label is empty, even if nothing in
// the batch can be undone.
QString BatchUndoLabel(const BatchRecord& batch) {
    if (batch.undone == 0) return {};
    return batch.undoable == 0 ? QStringLiteral("元に戻しました") : QStringLiteral("一部を元に戻しました");
}

// Takes milliseconds since the Unix epoch and shows them in the computer's current time zone, so
// the same entry reads differently after a zone change: 0 is 1970/01/01 09:00:00 in Japan.
QString HistoryTimeText(qint64 timeMs) {
    return QDateTime::fromMSecsSinceEpoch(timeMs).toLocalTime().toString(
        QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QString JournalFailureLine(const JournalFailure& failure) {
    // Brings its own leading space and parentheses, or is empty, so a line can append it without a
    // test. Locked, DiskFull and NewerFormat leave it out because their sentence already gives the
    // reason.
    const QString detail =
        failure.detail.isEmpty() ? QString() : QStringLiteral(" (") + failure.detail + QLatin1Char(')');
    switch (failure.kind) {
        case JournalFailureKind::CannotCreate:
            return QStringLiteral("履歴ファイルを作成できません: ") + failure.path + detail;
        // Here the detail is no explanation but the place the broken file was moved to, so it
        // stands inside the sentence and must not be empty; the original path is not shown.
        case JournalFailureKind::Corrupt:
            return QStringLiteral("履歴ファイルが壊れていたため ") + failure.detail +
                   QStringLiteral(" に移しました");
        case JournalFailureKind::Damaged:
            return QStringLiteral("履歴ファイルが壊れています: ") + failure.path + detail;
        case JournalFailureKind::Locked:
            return QStringLiteral("履歴ファイルが他のプログラムに使用されています: ") + failure.path;
        case JournalFailureKind::DiskFull:
            return QStringLiteral("ディスクに空きがありません: ") + failure.path;
        case JournalFailureKind::ReadOnly:
            return QStringLiteral("履歴ファイルに書き込めません: ") + failure.path + detail;
        case JournalFailureKind::NewerFormat:
            return QStringLiteral("履歴ファイルはこのプログラムより新しい形式です: ") + failure.path;
        // Goes on to the general line below, which names the path and, if there is one, the
        // detail.
        case JournalFailureKind::Other:
            break;
    }
    return QStringLiteral("履歴ファイルのエラーです: ") + failure.path + detail;
}

// The error number is used only for Other; the listed reasons have a fixed sentence and ignore it.
QString UndoConflictReasonText(const UndoConflict& conflict) {
    switch (conflict.reason) {
        case UndoConflictReason::NameTaken:
            return QStringLiteral("元の場所に同名のファイルがあります");
        case UndoConflictReason::Missing:
            return QStringLiteral("ファイルが見つかりません");
        case UndoConflictReason::NoAccess:
            return QStringLiteral("ファイルにアクセスできません");
        case UndoConflictReason::NotTheSameFile:
            return QStringLiteral("変更したファイルとは別のファイルです");
        case UndoConflictReason::Other:
            break;
    }
    return ErrnoText(conflict.error);
}

// One line per file, the path followed by the reason in parentheses; UndoFinishedText repeats it
// for each conflict it names.
QString UndoConflictLine(const UndoConflict& conflict) {
    return conflict.path + QStringLiteral(" (") + UndoConflictReasonText(conflict) + QLatin1Char(')');
}

MessageText NoticeMessage(WindowNotice notice) {
    switch (notice) {
        case WindowNotice::InitialisationError:
            // Three lines: Lines joins the last two, and the break before it adds the first.
            return {QStringLiteral("設定ファイルが壊れている可能性があります") + kLineBreak +
                        Lines(QStringLiteral("再度起動してください"),
                              QStringLiteral("それでも初期化エラーが出る場合はヘルプを参照してください")),
                    MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("初期化エラー")};
        case WindowNotice::HelpUnavailable:
            return {QStringLiteral("ヘルプファイルが開けませんでした"), MsgButtons::Ok, MsgIcon::Critical,
                    QStringLiteral("ヘルプの表示")};
        case WindowNotice::EmptySearchText:
            return {Lines(QStringLiteral("検索する文字列を指定してください"),
                          QStringLiteral("左のチェックを外すとこの項目は無効になります")),
                    MsgButtons::Ok, MsgIcon::Exclamation, kSettingsTitle};
        case WindowNotice::InvalidReplacement:
            return {Lines(QStringLiteral("置換する文字列に不正な文字が含まれています"),
                          QStringLiteral("不正な文字には置換することが出来ません")),
                    MsgButtons::Ok, MsgIcon::Exclamation, kSettingsTitle};
    }
    return {};
}

namespace {

// A choice of two: any task other than EditingNames gets the text for analysing file information.
QString ProgressTaskText(ProgressTask task) {
    return task == ProgressTask::EditingNames ? QStringLiteral("ファイル名を編集中...")
                                              : QStringLiteral("ファイル情報解析中...");
}

// Begins with the percent sign, so the number must come directly before it.
const QString kProgressTail = QStringLiteral("% 完了しました");

}  // namespace

// Not the same string as ProgressCaption with 0: here the digit follows the dots directly, there
// two spaces come between.
QString ProgressStartCaption(ProgressTask task) {
    return ProgressTaskText(task) + QStringLiteral("0") + kProgressTail;
}

// Percent is printed as given, without limiting it to 0 to 100; the caller has to keep it in
// range.
QString ProgressCaption(ProgressTask task, qint64 percent) {
    return ProgressTaskText(task) + QStringLiteral("  ") + QString::number(percent) + kProgressTail;
}

}  // namespace saffrel
