// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "core/Interaction.h"
#include "core/MainView.h"
#include "core/Outcome.h"

namespace saffrel {

// The list logic without a window, for the command-line tool and the benchmarks: no event loop, no
// pointer, no beep.
class HeadlessInteraction : public Interaction {
  public:
    MsgAnswer MessageBox(const QString& prompt, MsgButtons buttons, MsgIcon icon,
                         const QString& title) override;
    void Beep() override {}
    void SetBusy(bool) override {}
    // Nothing waits for events here; the count tells benchmarks how often a loop offered a turn.
    void PumpEvents() override { ++pumps; }
    long long pumps = 0;
};

// Collects the composed text of every outcome and answers questions OK/Yes, so a run goes on as if
// the user agreed to everything.
class CollectingReporter : public Reporter {
  public:
    Reply Report(const Outcome& outcome) override;
    // The messages since the last call, oldest first.
    QStringList TakeMessages();

  private:
    QStringList messages_;
};

// The main-window surface kept in memory.
class HeadlessView : public StatusPanels,
                     public DetailArea,
                     public MainSurface,
                     public ProgressWindows,
                     public PathPicker {
  public:
    operator MainView() { return MainView::Of(*this); }

    QString PanelText(int panel) const override { return panels_.at(static_cast<size_t>(panel - 1)); }
    void SetPanelText(int panel, const QString& text) override {
        panels_.at(static_cast<size_t>(panel - 1)) = text;
    }
    DetailTexts Details() const override { return details_; }
    void SetDetails(const DetailTexts& details) override { details_ = details; }
    int OuterWidthTwips() const override { return 9520; }
    void SetMainEnabled(bool) override {}
    void SetListShown(bool) override {}
    void SetOverlayShown(bool) override {}
    void SetOverlayCaption(const QString&) override {}
    void EnsureVisible(int) override {}
    void FocusList() override {}
    std::unique_ptr<ProgressView> CreateProgressWindow(bool& cancelRequested) override;
    QString BrowseForFolder(const QString&, const QString&) override { return {}; }
    QString ChooseFileToOpen(const QString&, const std::vector<FileFilter>&, const QString&) override {
        return {};
    }

  private:
    std::array<QString, 4> panels_;
    DetailTexts details_;
};

}  // namespace saffrel
