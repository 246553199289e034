#pragma once

#include <QString>

#include "filelist/FileItemList.h"
#include "filelist/MainView.h"
#include "platform/Interaction.h"
#include "settings/Settings.h"

namespace saffrel {

// What the player knows about the list; the media layer itself arrives with the player.
struct PlayerState {
    QString SelectedMediaPath;  // the file the player would play next
    QString PlayingPath;        // the file the player has open, empty when none
};

// The shared state of one running program, handed to the procedures that use it. The application
// owns one; every test builds a fresh one with a scripted Interaction and a fake MainView.
struct Session {
    Session(Interaction& ui, MainView& view) : ui(ui), view(view) {}

    Interaction& ui;
    MainView& view;
    Settings settings;
    FileItemList list;
    PlayerState player;
    QString SettingsFilePath;
    bool RegexAvailable = false;
    bool CancelRequested = false;
    // The item whose details the detail area shows (the rename-name box edits it); 0 when none.
    ItemIndex CurrentItem = 0;
};

}  // namespace saffrel
