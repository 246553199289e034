// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/ApplyMode.h"

#include "settings/SettingsStore.h"

namespace saffrel {
namespace {

const QString kAutoModeText = QStringLiteral("自動適応モード");
const QString kManualModeText = QStringLiteral("手動適応モード");

}  // namespace

void ShowModeText(Session& session) {
    session.Panels().SetPanelText(1, session.settings.AutoUpdate == 1 ? kAutoModeText : kManualModeText);
}

void SwitchApplyModeFromPanel(Session& session, const QString& panelText, Reporter& reporter) {
    // A failed write of the settings file is not reported: the switch holds for this run anyway.
    if (panelText == kAutoModeText) {
        session.Panels().SetPanelText(1, kManualModeText);
        reporter.Report(ApplyModeChanged{ModeNotice::SwitchedOff});
        WriteAutoUpdate(session.SettingsFilePath, 0);
        session.settings.AutoUpdate = 0;
    } else if (panelText == kManualModeText) {
        if (session.list.Count() > 0) {
            // Items loaded in manual mode keep it until the list is emptied; the file already holds
            // the wish, so the next start, clear or reload switches on.
            reporter.Report(ApplyModeChanged{ModeNotice::SwitchPending});
            WriteAutoUpdate(session.SettingsFilePath, 1);
        } else {
            session.Panels().SetPanelText(1, kAutoModeText);
            reporter.Report(ApplyModeChanged{ModeNotice::SwitchedOn});
            WriteAutoUpdate(session.SettingsFilePath, 1);
            session.settings.AutoUpdate = 1;
        }
    }
}

void PickUpPendingAutoUpdate(Session& session, Reporter& reporter) {
    if (session.settings.AutoUpdate == 0) {
        session.settings.AutoUpdate = ReadAutoUpdateFromFile(session.SettingsFilePath);
        if (session.settings.AutoUpdate == 1) reporter.Report(ApplyModeChanged{ModeNotice::SwitchedOn});
    }
    ShowModeText(session);
}

}  // namespace saffrel
