// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

#include "core/ChangeJournal.h"
#include "core/FileItemList.h"
#include "core/Interaction.h"
#include "core/MainView.h"
#include "platform/FileSystemOps.h"
#include "platform/RegexLibrary.h"
#include "settings/Settings.h"

namespace saffrel {

// The player of a run without one (the command-line tool, benchmarks): it holds no file.
class NoPlayer : public PlayerPort {
  public:
    void ReleasePlayerFile(const QString&) override {}
    void ResetPlayer() override {}
    void SelectMedia(const QString&) override {}
    QString PlayTimeSuffix(const QString&) override { return {}; }
};

// The shared state of one running program, handed to the procedures that use it. The application
// owns one and the main window binds its ports to it; every test builds a fresh one with a scripted
// Interaction, fake ports and the file system it needs.
struct Session {
    Session(Interaction& ui, FileSystemOps& fs) : ui(ui), fs(fs) {}
    Session(Interaction& ui, const MainView& view, FileSystemOps& fs) : ui(ui), view(view), fs(fs) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Interaction& ui;
    MainView view;
    // The disk every rename, move and undo of the run goes through: the system's in the program,
    // a scripted one in a test.
    FileSystemOps& fs;
    Settings settings;
    FileItemList list;
    QString SettingsFilePath;
    // The regular-expression library opened at start-up; RegexAvailable says whether that worked.
    std::unique_ptr<RegexLibrary> regexLibrary;
    bool RegexAvailable = false;
    bool CancelRequested = false;
    // The item whose details the detail area shows (the rename-name box edits it); 0 when none.
    ItemIndex CurrentItem = 0;
    // The last rename name of the current item that was applied or accepted; the list's edit guard
    // gives it back to an emptied rename-name box.
    QString LastGoodName;
    // The change history; none while it is switched off.
    std::unique_ptr<ChangeJournal> journal;

    StatusPanels& Panels() const { return *view.panels; }
    DetailArea& Details() const { return *view.details; }
    MainSurface& Surface() const { return *view.surface; }
    ProgressWindows& Progress() const { return *view.progress; }
    PathPicker& Pickers() const { return *view.pickers; }
    PlayerPort& Player() const {
        static NoPlayer none;
        return view.player ? *view.player : none;
    }
    ChangeJournal& Journal() const {
        static NullChangeJournal none;
        return journal ? *journal : none;
    }
    // The library for the modify rules; null when it is not available.
    const RegexLibrary* Regex() const { return RegexAvailable ? regexLibrary.get() : nullptr; }
    // Opens the library the program uses (the environment may name another file) and sets
    // RegexAvailable from the result.
    void OpenRegexLibrary() {
        regexLibrary = std::make_unique<RegexLibrary>(RegexLibraryFile());
        RegexAvailable = regexLibrary->IsOpen();
    }
};

}  // namespace saffrel
