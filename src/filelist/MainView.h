#pragma once

#include <QString>
#include <memory>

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

// The progress window of long operations. Destroying it unloads the window, which enables the main
// window again.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void SetPathText(const QString& path) = 0;
    virtual void SetRange(int maximum) = 0;
    virtual void SetValue(int value) = 0;
    // Which picture of the program's resources the window shows (102: the folder search icon).
    virtual void SetPicture(int resourceId) = 0;
};

// What the list commands change on the main window. frmMain implements it; tests use a recording
// fake, so every command runs without a display.
class MainView {
public:
    virtual ~MainView() = default;

    // Status bar, panels 1 to 4.
    virtual QString PanelText(int panel) const = 0;
    virtual void SetPanelText(int panel, const QString& text) = 0;

    virtual DetailTexts Details() const = 0;
    virtual void SetDetails(const DetailTexts& details) = 0;

    // Outer width of the main window in twips (the file-name box shortens paths to fit it).
    virtual int OuterWidthTwips() const = 0;

    // "The main window is disabled": its menus, toolbar, contents and status bar stop taking input,
    // while windows it owns (the progress window) stay usable.
    virtual void SetMainEnabled(bool enabled) = 0;
    virtual void SetListShown(bool shown) = 0;
    virtual void SetOverlayShown(bool shown) = 0;
    virtual void SetOverlayCaption(const QString& caption) = 0;

    // Loads the progress window hidden; it shows itself when the work takes long.
    virtual std::unique_ptr<ProgressView> CreateProgressWindow(bool& cancelRequested) = 0;

    // The folder dialog; empty when cancelled.
    virtual QString BrowseForFolder(const QString& title, const QString& initialFolder) = 0;

    // Brings the item at a 1-based position into view.
    virtual void EnsureVisible(int index) = 0;

    // Gives the keyboard focus to the file list; a list hidden behind the loading overlay keeps
    // things as they are.
    virtual void FocusList() {}
};

}  // namespace saffrel
