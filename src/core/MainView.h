// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <type_traits>
#include <vector>

namespace saffrel {

// The five boxes of the detail area and whether the rename-name box takes input.
struct DetailTexts {
    QString FileName;    // txtFileName
    QString FileInfo;    // txtFileInfo
    QString FileDetail;  // txtFileDetail
    QString Title;       // txtTitle
    QString AlterTitle;  // txtAlterTitle
    bool AlterTitleEnabled = false;
};

// The pictures of the program's resources that the progress window shows.
enum class ProgressPicture { FolderSearch = 102, BatchEdit = 104 };

// The progress window of long operations. Destroying it unloads the window, which enables the main
// window again.
class ProgressView {
  public:
    virtual ~ProgressView() = default;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void SetPathText(const QString& path) = 0;
    virtual void SetRange(int maximum) = 0;
    virtual void SetValue(int value) = 0;
    virtual void SetPicture(ProgressPicture picture) = 0;
};

// The ports through which the logic changes the main window, one per job. frmMain implements them
// all; tests use recording fakes, so every command runs without a display.

// The status bar, panels 1 to 4.
class StatusPanels {
  public:
    virtual ~StatusPanels() = default;
    virtual QString PanelText(int panel) const = 0;
    virtual void SetPanelText(int panel, const QString& text) = 0;
};

class DetailArea {
  public:
    virtual ~DetailArea() = default;
    virtual DetailTexts Details() const = 0;
    virtual void SetDetails(const DetailTexts& details) = 0;
    // Outer width of the main window in twips (the file-name box shortens paths to fit it).
    virtual int OuterWidthTwips() const = 0;
};

// The window as a whole while long work runs.
class MainSurface {
  public:
    virtual ~MainSurface() = default;
    // "The main window is disabled": its menus, toolbar, contents and status bar stop taking input,
    // while windows it owns (the progress window) stay usable.
    virtual void SetMainEnabled(bool enabled) = 0;
    virtual void SetListShown(bool shown) = 0;
    virtual void SetOverlayShown(bool shown) = 0;
    virtual void SetOverlayCaption(const QString& caption) = 0;
    // Brings the item at a 1-based position into view.
    virtual void EnsureVisible(int index) = 0;
    // Gives the keyboard focus to the file list; a list hidden behind the loading overlay keeps
    // things as they are.
    virtual void FocusList() = 0;
};

class ProgressWindows {
  public:
    virtual ~ProgressWindows() = default;
    // Loads the progress window hidden; it shows itself when the work takes long.
    virtual std::unique_ptr<ProgressView> CreateProgressWindow(bool& cancelRequested) = 0;
};

// One entry of the open dialog's filter list: what the user reads and the patterns, ";"-separated.
struct FileFilter {
    QString display;
    QString patterns;
};

// The dialogs that pick a folder or a file.
class PathPicker {
  public:
    virtual ~PathPicker() = default;
    // The folder dialog; empty when cancelled.
    virtual QString BrowseForFolder(const QString& title, const QString& initialFolder) = 0;
    // The open dialog for one existing file, the first filter chosen; empty when cancelled.
    virtual QString ChooseFileToOpen(const QString& title, const std::vector<FileFilter>& filters,
                                     const QString& initialPath) = 0;
};

// What the file-list logic needs of the player: it lets go of files before they change, forgets
// its file when the list is emptied, and learns which file the user picked.
class PlayerPort {
  public:
    virtual ~PlayerPort() = default;
    // Only when the path is the file the player has loaded: stopped, closed and forgotten.
    virtual void ReleasePlayerFile(const QString& path) = 0;
    // The list was cleared, replaced or reloaded.
    virtual void ResetPlayer() = 0;
    // An item was clicked or renamed: its file is the next one to play, and panel 2 names it unless
    // the player is busy with another.
    virtual void SelectMedia(const QString& path) = 0;
    // The play-time end of the detail area's size line for the selected file of this kind; empty
    // when it is not measured.
    virtual QString PlayTimeSuffix(const QString& kind) = 0;
};

// The ports of one main window, as the session hands them to the logic.
struct MainView {
    StatusPanels* panels = nullptr;
    DetailArea* details = nullptr;
    MainSurface* surface = nullptr;
    ProgressWindows* progress = nullptr;
    PathPicker* pickers = nullptr;
    // The application's player, bound after the window; none in runs without one.
    PlayerPort* player = nullptr;

    // The ports of one object that implements all of them (and the player's too, if it does).
    template <typename Window>
    static MainView Of(Window& window) {
        MainView view{&window, &window, &window, &window, &window};
        if constexpr (std::is_base_of_v<PlayerPort, Window>) view.player = &window;
        return view;
    }
};

}  // namespace saffrel
