#include "filelist/ApplyMode.h"

#include "settings/SettingsStore.h"

namespace saffrel {
namespace {

const QString kAutoModeText = QStringLiteral("自動適応モード");
const QString kManualModeText = QStringLiteral("手動適応モード");
const QString kSwitchedOff = QStringLiteral("自動適応モードが無効になりました");
const QString kSwitchedOn = QStringLiteral("自動適応モードが有効になりました");
const QString kSwitchPending = QStringLiteral("この設定は 次回起動時 または 「再読み込み」「リストクリア」 実行後に有効となります");
const QString kTitle = QStringLiteral("設定");

void Inform(Session& session, const QString& text) {
    session.ui.MessageBox(text, MsgButtons::Ok, MsgIcon::Information, kTitle);
}

}  // namespace

void ShowModeText(Session& session) {
    session.view.SetPanelText(1, session.settings.AutoUpdate == 1 ? kAutoModeText : kManualModeText);
}

void SwitchApplyModeFromPanel(Session& session, const QString& panelText) {
    // A failed write of the settings file is not reported: the switch holds for this run anyway.
    if (panelText == kAutoModeText) {
        session.view.SetPanelText(1, kManualModeText);
        Inform(session, kSwitchedOff);
        WriteAutoUpdate(session.SettingsFilePath, 0);
        session.settings.AutoUpdate = 0;
    } else if (panelText == kManualModeText) {
        if (session.list.Count() > 0) {
            // Items loaded in manual mode keep it until the list is emptied; the file already holds
            // the wish, so the next start, clear or reload switches on.
            Inform(session, kSwitchPending);
            WriteAutoUpdate(session.SettingsFilePath, 1);
        } else {
            session.view.SetPanelText(1, kAutoModeText);
            Inform(session, kSwitchedOn);
            WriteAutoUpdate(session.SettingsFilePath, 1);
            session.settings.AutoUpdate = 1;
        }
    }
}

void PickUpPendingAutoUpdate(Session& session) {
    if (session.settings.AutoUpdate == 0) {
        session.settings.AutoUpdate = ReadAutoUpdateFromFile(session.SettingsFilePath);
        if (session.settings.AutoUpdate == 1) Inform(session, kSwitchedOn);
    }
    ShowModeText(session);
}

}  // namespace saffrel
