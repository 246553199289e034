// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStatusBar>
#include <algorithm>
#include <array>

#include "core/MainView.h"

class QLabel;

namespace saffrel {

// The main window's status bar: the apply mode, the player's state and the two counts, panels 1 to
// 4. A double click on a panel is reported with the panel's number.
class MainStatusBar : public QStatusBar, public StatusPanels {
    Q_OBJECT
  public:
    MainStatusBar(int twipsPerPixel, QWidget* parent);

    // The panels' widths for a bar this wide: every fixed text stays whole as far as the bar allows.
    void FitPanels(int barWidth);
    // The designed height, or more when the user's font needs it.
    int DesignedHeight() const;
    int ExtraHeight() const { return std::max(0, neededHeight_ - designedHeight_); }

    // StatusPanels
    QString PanelText(int panel) const override;
    void SetPanelText(int panel, const QString& text) override;

  signals:
    void panelDoubleClicked(int panel);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int TextWidth(const QString& text) const;

    std::array<QLabel*, 4> panels_{};
    int barWidth_ = 0;
    std::array<int, 4> designed_{};
    std::array<int, 4> needed_{};
    int designedHeight_ = 0;
    int neededHeight_ = 0;
};

}  // namespace saffrel
