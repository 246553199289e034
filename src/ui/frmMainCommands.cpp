// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the main window that belong to the window itself,.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QUrl>

#include "core/MessageTexts.h"
#include "core/basFileControl.h"
#include "filelist/ApplyMode.h"
#include "ui/FileListView.h"
#include "ui/HelpFile.h"
#include "ui/MainLayout.h"
#include "ui/frmFolderRef.h"
#include "ui/frmMain.h"

#ifndef SAFFREL_INSTALLED_DATA_DIR
#define SAFFREL_INSTALLED_DATA_DIR "/usr/local/share/saffrel"
#endif

namespace saffrel {

void frmMain::ShowHelp() {
    const QString exeBase = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString help = FindHelpFile(AppFolder(), exeBase, QStringLiteral(SAFFREL_INSTALLED_DATA_DIR));
    // A page that exists but that nothing can show (no browser, no desktop to ask for one) leaves
    // the user where a missing page does.
    if (help.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        ShowMessage(ui_, NoticeMessage(WindowNotice::HelpUnavailable));
}

void frmMain::RestoreDefaultsAndExit() {
    if (!Confirm(reporter_, session_.settings.Msgbox, Question::RestoreDefaultsAndExit)) return;
    QFile::remove(session_.SettingsFilePath);  // a failure to delete changes nothing: the program ends anyway
    skipShutdownWork_ = true;
    close();
}

void frmMain::OnPanelDoubleClicked(int panel) {
    SwitchApplyModeFromPanel(session_, PanelText(panel), reporter_);
}

std::unique_ptr<ProgressView> frmMain::CreateProgressWindow(bool& cancelRequested) {
    return std::make_unique<frmFolderRef>(
        cancelRequested, this, [this] { SetMainEnabled(true); },
        [this](const QSize& outer) { return ProgressWindowPosition(outer); });
}

QPoint frmMain::ProgressWindowPosition(const QSize& progressOuter) const {
    const QRect caption(lblPicNowLoding->mapToGlobal(QPoint(0, 0)), lblPicNowLoding->size());
    const QScreen* shownOn = screen();
    return ProgressWindowTopLeft(frameGeometry(), caption, progressOuter,
                                 shownOn ? shownOn->availableGeometry() : QRect(), Px(120));
}

void frmMain::FocusList() {
    if (lvwFiles->isVisible()) lvwFiles->setFocus();
}

void frmMain::RunCommand(const std::function<void()>& command) { lvwFiles->RunCommand(command); }

void frmMain::StartInPlaceEdit() { lvwFiles->StartInPlaceEdit(); }

}  // namespace saffrel
