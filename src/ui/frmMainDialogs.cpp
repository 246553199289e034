// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs of the main window: options, modify and version. Each is opened with the main window
// disabled and enables it again when it closes, whatever way it closes.
#include <QPointer>

#include "filelist/ApplyMode.h"
#include "filelist/ItemFormatValues.h"
#include "filelist/ModifyItems.h"
#include "ui/HistoryMenu.h"
#include "ui/MainCommandTable.h"
#include "ui/frmMain.h"
#include "ui/frmModify.h"
#include "ui/frmOption.h"
#include "ui/frmVerInfo.h"

namespace saffrel {

// Opens each dialog by disabling the main window, filling a port with session data and callbacks,
// and handing that port over. The window's input comes back through the port's onClosed.
// BaseModifyPort supplies what both routes into the modify dialog share: the direct one, and the
// one that starts inside the options dialog.
ModifyDialogPort frmMain::BaseModifyPort() {
    ModifyDialogPort port{session_.settings, ui_};
    port.regexAvailable = session_.RegexAvailable;
    port.ownerOnTop = IsFront();
    port.ownerTwipsPerPixel = TwipsPerPixel();
    return port;
}

void frmMain::OpenModifyDialog(bool allItems) {
    SetMainEnabled(false);
    ModifyDialogPort port = BaseModifyPort();
    port.modifyAllItems = allItems;
    // Captures the main window, not the dialog: unless it is kept open, the dialog has already
    // closed and run onClosed when it calls this.
    port.runBatch = [this](bool all) { RunCommand([this, all] { ModifyItems(session_, all, reporter_); }); };
    port.onClosed = [this] {
        modifyDialog_.clear();
        SetMainEnabled(true);
    };
    modifyDialog_ = frmModify::Open(std::move(port), this);
}

void frmMain::OpenOptionsDialog() {
    SetMainEnabled(false);
    // Built at every opening but moved into the dialog only at the first, so the callbacks read
    // the session through this when called instead of holding values.
    frmOptionPorts ports{session_.settings, session_.SettingsFilePath, ui_, {}, {}, {}, {}};
    ports.listHoldsItems = [this] { return session_.list.Count() > 0; };
    ports.onClosed = [this] {
        SetMainEnabled(true);
        ShowModeText(session_);
        if (onOptionsClosed_) onOptionsClosed_();
        SyncHistoryMenu();
    };
    ports.openModifySettings = [this](QWidget* owner, std::function<void()> closed) {
        ModifyDialogPort port = BaseModifyPort();
        // OK then stores the rules without running a batch, so runBatch stays empty. The main
        // window remains disabled, since the options dialog is still open.
        port.settingsOnly = true;
        port.onClosed = std::move(closed);
        frmModify::Open(std::move(port), owner);
    };
    ports.shownItem = [this] { return ShownItemFormatValues(session_); };
    // One dialog for the program's life: it keeps the tab last shown.
    if (!optionsDialog_) optionsDialog_ = new frmOption(std::move(ports), this);
    optionsDialog_->Open(IsFront());
}

void frmMain::SyncHistoryMenu() {
    SyncHistoryMenuItem(Menu(CommandMenu::Edit), session_.settings.History == 1, session_, reporter_, this);
}

void frmMain::OpenVersionWindow() {
    SetMainEnabled(false);
    frmVerInfoPorts ports;
    ports.regexLibraryFile = RegexLibraryFile();
    ports.regexAvailable = session_.RegexAvailable;
    ports.onClosed = [this] { SetMainEnabled(true); };
    auto* window = new frmVerInfo(std::move(ports), this);
    // A new window is made at each opening, so each must free itself on closing.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Open(IsFront());
}

}  // namespace saffrel
