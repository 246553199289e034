// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "core/MainView.h"

namespace saffrel::test {

// Records what the logic writes to the main window.
class FakeMainView : public StatusPanels,
                     public DetailArea,
                     public MainSurface,
                     public ProgressWindows,
                     public PathPicker,
                     public PlayerPort {
  public:
    // The session takes all five ports of this one object.
    operator MainView() { return MainView::Of(*this); }

    struct Progress {
        QString caption, path;
        int range = 0, value = 0, picture = 0;
        bool alive = false;
        // Every text and value in the order they were set.
        std::vector<QString> captions, paths;
        std::vector<int> values;
    };

    QString PanelText(int panel) const override { return panels.at(static_cast<size_t>(panel - 1)); }
    void SetPanelText(int panel, const QString& text) override {
        panels.at(static_cast<size_t>(panel - 1)) = text;
    }
    DetailTexts Details() const override { return details; }
    void SetDetails(const DetailTexts& d) override { details = d; }
    int OuterWidthTwips() const override { return outerWidthTwips; }
    void SetMainEnabled(bool enabled) override { mainEnabled = enabled; }
    void SetListShown(bool shown) override { listShown = shown; }
    void SetOverlayShown(bool shown) override { overlayShown = shown; }
    void SetOverlayCaption(const QString& caption) override { overlayCaption = caption; }
    std::unique_ptr<ProgressView> CreateProgressWindow(bool& cancelRequested) override;
    QString BrowseForFolder(const QString& title, const QString& initialFolder) override;
    QString ChooseFileToOpen(const QString& title, const std::vector<FileFilter>& filters,
                             const QString& initialPath) override;
    void EnsureVisible(int index) override { lastEnsuredVisible = index; }
    void FocusList() override {
        // As in the window: a list hidden behind the overlay keeps things as they are.
        if (listShown) ++listFocusCount;
    }

    // PlayerPort: what the logic asked of the player.
    void ReleasePlayerFile(const QString& path) override { releasedPaths.push_back(path); }
    void ResetPlayer() override {
        ++playerResets;
        selectedMedia.clear();
    }
    void SelectMedia(const QString& path) override { selectedMedia = path; }
    QString PlayTimeSuffix(const QString& kind) override {
        playTimeKinds.push_back(kind);
        return playTime;
    }

    std::array<QString, 4> panels;
    DetailTexts details;
    int outerWidthTwips = 9520;
    bool mainEnabled = true;
    bool listShown = true;
    bool overlayShown = false;
    QString overlayCaption;
    Progress progress;
    int progressWindowsCreated = 0;
    bool* cancelFlag = nullptr;
    // The cancel button is "pressed" when the progress bar reaches this value (0: never).
    int cancelAtValue = 0;
    int lastEnsuredVisible = 0;
    int listFocusCount = 0;
    std::vector<QString> releasedPaths;
    int playerResets = 0;
    QString selectedMedia;
    QString playTime;  // the answer of PlayTimeSuffix
    std::vector<QString> playTimeKinds;

    // The folder dialog's answers in order; an empty queue answers "cancelled".
    std::vector<QString> folderAnswers;
    std::vector<QString> folderDialogTitles, folderDialogInitial;
    // The open dialog's answers in order, and what it was shown.
    std::vector<QString> fileAnswers;
    std::vector<QString> fileDialogTitles, fileDialogInitial;
    std::vector<FileFilter> lastFileFilters;
};

}  // namespace saffrel::test
