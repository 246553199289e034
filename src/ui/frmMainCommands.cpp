// The commands of the main window that belong to the window itself, and the wiring of the list view.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QUrl>

#include "filelist/basFileControl.h"
#include "ui/HelpFile.h"
#include "ui/frmMain.h"

#ifndef SAFFREL_INSTALLED_DATA_DIR
#define SAFFREL_INSTALLED_DATA_DIR "/usr/local/share/saffrel"
#endif

namespace saffrel {

void frmMain::ShowHelp() {
    const QString exeBase = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString help = FindHelpFile(AppFolder(), exeBase, QStringLiteral(SAFFREL_INSTALLED_DATA_DIR));
    if (help.isEmpty()) {
        ui_.MessageBox(QStringLiteral("ヘルプファイルが開けませんでした"), MsgButtons::Ok, MsgIcon::Critical,
                       QStringLiteral("ヘルプの表示"));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

void frmMain::RestoreDefaultsAndExit() {
    if (!Confirm(ui_, session_.settings.Msgbox, QStringLiteral("設定をすべてデフォルトに戻して終了します"),
                 MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("設定をデフォルトに戻して終了")))
        return;
    QFile::remove(session_.SettingsFilePath);  // a failure to delete changes nothing: the program ends anyway
    skipShutdownWork_ = true;
    close();
}

}  // namespace saffrel
