#pragma once

#include <QString>
#include <array>
#include <memory>

#include "filelist/MainView.h"
#include "filelist/Session.h"
#include "platform/Interaction.h"

namespace saffrel::cli {

// The window program's core without a window: messages are collected instead of shown, questions are
// answered Yes/OK, and the main-window surface keeps its texts in memory.
class HeadlessInteraction : public Interaction {
public:
    MsgAnswer MessageBox(const QString& prompt, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    void Beep() override {}
    void SetBusy(bool) override {}
    void PumpEvents() override {}

    // The messages since the last call, oldest first.
    QStringList TakeMessages();

private:
    QStringList messages_;
};

class HeadlessView : public MainView {
public:
    QString PanelText(int panel) const override { return panels_.at(static_cast<size_t>(panel - 1)); }
    void SetPanelText(int panel, const QString& text) override { panels_.at(static_cast<size_t>(panel - 1)) = text; }
    DetailTexts Details() const override { return details_; }
    void SetDetails(const DetailTexts& details) override { details_ = details; }
    int OuterWidthTwips() const override { return 9520; }
    void SetMainEnabled(bool) override {}
    void SetListShown(bool) override {}
    void SetOverlayShown(bool) override {}
    void SetOverlayCaption(const QString&) override {}
    std::unique_ptr<ProgressView> CreateProgressWindow(bool& cancelRequested) override;
    QString BrowseForFolder(const QString&, const QString&) override { return {}; }
    void EnsureVisible(int) override {}

private:
    std::array<QString, 4> panels_;
    DetailTexts details_;
};

// A session over the settings file the window program uses: SAFFREL_SETTINGS, or the one beside
// the executables. Settings that do not convert keep their defaults; the warning goes to stderr.
struct HeadlessSession {
    HeadlessSession();
    HeadlessInteraction ui;
    HeadlessView view;
    Session session;
};

}  // namespace saffrel::cli
