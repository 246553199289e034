// SPDX-License-Identifier: GPL-3.0-or-later
// The player of the main window: its panel's controls, the list's double click and play command.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "player/Player.h"
#include "ui/FileListView.h"
#include "ui/PlayerPanel.h"
#include "ui/frmMain.h"

namespace saffrel {

// Connects a player to the window: the panel gets the controls and callbacks for the status text
// and topmost state, and the session's view gets the player's address. The player is held by plain
// pointer, so it must outlive its use here. Attach once, as a second call would add another panel
// and another double-click handler.
void frmMain::AttachPlayer(Player& player) {
    player_ = &player;
    PlayerPanelControls controls;
    controls.owner = this;
    controls.cmdPlay = cmdPlay;
    controls.cmdStop = cmdStop;
    controls.chkRepeat = chkRepeat;
    controls.sldPosition = sldPosition;
    controls.lblTime = lblTime;
    controls.statusText = [this] { return PanelText(2); };
    controls.setStatusText = [this](const QString& text) { SetPanelText(2, text); };
    controls.topmost = [this] { return IsFront(); };
    playerPanel_ = new PlayerPanel(player, std::move(controls), this);
    cmdPlay->setIcon(PlayerPictureIcon(PlayerPicture::Play, style()));
    cmdStop->setIcon(PlayerPictureIcon(PlayerPicture::Stop, style()));
    session_.view.player = &player;

    connect(lvwFiles, &QAbstractItemView::doubleClicked, this, [this] {
        // Index 0 means no selection, so such a double click is ignored.
        if (session_.list.FirstSelectedIndex() != 0) RunCommand([this] { player_->ListDoubleClick(); });
    });
}

void frmMain::PlaySelected() {
    // Does nothing while player_ is null.
    if (player_) player_->ListPlay();
}

}  // namespace saffrel
