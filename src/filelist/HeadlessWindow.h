#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "filelist/MainView.h"
#include "platform/Interaction.h"

namespace saffrel {

// The list logic without a window, for the command-line tool and the benchmarks: messages are
// collected instead of shown, questions are answered Yes/OK, and the main-window surface keeps its
// texts in memory.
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

}  // namespace saffrel
