#include "filelist/ApplyRenames.h"
#include "filelist/ListCommands.h"
#include "filelist/ModifyRules.h"
#include "filelist/basFileControl.h"

namespace saffrel {

void RenameToTitle(Session& session, bool all, FileSystemOps& fs) {
    BusyPointer busy(session.ui);
    const Settings& settings = session.settings;
    const bool autoApply = settings.AutoUpdate == 1;

    const int itemCount = session.list.Count();
    for (ItemIndex i = 1; i <= itemCount; ++i) {
        if (!all && !session.list.Item(i).Checked) continue;
        const QString previousName = session.list.Item(i).RenameName;

        if (!autoApply && settings.NoTitleSkip == 1 && NoTitle(session.list.Item(i).Title)) {
            if (settings.RenameErrChk == 1) session.list.SetChecked(i, true);
            continue;
        }

        QString name = session.list.Item(i).Title;
        if (settings.RenameModify == 1) ModifyName(name, settings, session.RegexAvailable, session.ui);
        session.list.SetRenameName(i, name);

        if (autoApply) {
            if (ApplyOne(session, i, fs) != ApplyResult::Applied) {
                // The file kept its name, so the item keeps the name that matches it.
                session.list.SetRenameName(i, previousName);
                if (settings.UpdateErrChk == 1) session.list.SetChecked(i, true);
                UpdateStatusCounts(session);
                return;
            }
        } else if (settings.InjusticeChk == 1 && FirstInvalidChar(name) != 0) {
            session.list.SetChecked(i, true);
        }
    }
    UpdateStatusCounts(session);
}

namespace {

// Confirmations C (checked items) and D (all items).
void ConfirmAndRenameToTitle(Session& session, bool all, FileSystemOps& fs) {
    const QString prompt = all ? QStringLiteral("全アイテムのリネーム名を、それぞれのタイトルに変更します")
                               : QStringLiteral("チェックアイテムのリネーム名を、それぞれのタイトルに変更します");
    if (!Confirm(session.ui, session.settings.Msgbox, prompt, MsgButtons::OkCancel, MsgIcon::Question,
                 kRenameToTitleTitle))
        return;
    RenameToTitle(session, all, fs);
}

}  // namespace

void CmdRenameToTitleChecked(Session& session, FileSystemOps& fs) { ConfirmAndRenameToTitle(session, false, fs); }

void CmdRenameToTitleAll(Session& session, FileSystemOps& fs) { ConfirmAndRenameToTitle(session, true, fs); }

void CmdRenameToTitleThis(Session& session, FileSystemOps& fs) {
    const ItemIndex index = session.list.FirstSelectedIndex();
    if (index == 0) return;
    const QString title = session.list.Item(index).Title;
    session.list.SetRenameName(index, title);
    DetailTexts details = session.view.Details();
    details.AlterTitle = title;
    session.view.SetDetails(details);

    if (session.settings.AutoUpdate == 1) {
        if (title.isEmpty()) {
            session.ui.MessageBox(QStringLiteral("タイトルが存在しないため適応できません"), MsgButtons::Ok,
                                  MsgIcon::Exclamation, kAutoModeTitle);
        } else if (ApplyOne(session, index, fs) != ApplyResult::Applied && session.settings.UpdateErrChk == 1) {
            session.list.SetChecked(index, true);
        }
    }
    UpdateStatusCounts(session);
}

}  // namespace saffrel
