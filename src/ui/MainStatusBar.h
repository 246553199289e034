// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStatusBar>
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

    // StatusPanels
    QString PanelText(int panel) const override;
    void SetPanelText(int panel, const QString& text) override;

  signals:
    void panelDoubleClicked(int panel);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::array<QLabel*, 4> panels_{};
};

}  // namespace saffrel
