// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainStatusBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include "ui/MainLayout.h"

namespace saffrel {

namespace {

const std::array<int, 4> kPanelWidthsTwips = {3175, 2540, 2822, 2822};

}  // namespace

MainStatusBar::MainStatusBar(int twipsPerPixel, QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);
    const std::array<QString, 4> initial = {
        QStringLiteral("手動適応モード"), QStringLiteral("プレイヤー待機中..."),
        QStringLiteral("チェック数： 0"), QStringLiteral("アイテム数：  0")};
    for (size_t i = 0; i < 4; ++i) {
        QLabel* panel = new QLabel(initial[i], this);
        panels_[i] = panel;
        panel->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        const int designedWidth = TwipsToPx(kPanelWidthsTwips[i], twipsPerPixel);
        // Panels 3 and 4 keep their widths and the player's panel takes what is left, rather than
        // the counts being squeezed out of sight. The designed widths add up to more than the
        // designed window, so the mode panel is as wide as its longer text, which leaves the
        // player's status readable at the first start.
        if (i == 1) {
            panel->setMinimumWidth(0);
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        } else if (i == 0) {
            const QFontMetrics metrics(panel->font());
            const int text = std::max(metrics.horizontalAdvance(QStringLiteral("手動適応モード")),
                                      metrics.horizontalAdvance(QStringLiteral("自動適応モード")));
            const int frame = 2 * panel->frameWidth() + 2 * panel->margin() + metrics.averageCharWidth();
            panel->setFixedWidth(std::min(designedWidth, text + frame));
        } else {
            panel->setFixedWidth(designedWidth);
        }
        panel->installEventFilter(this);
        addPermanentWidget(panel, i == 1 ? 1 : 0);
    }
}

QString MainStatusBar::PanelText(int panel) const {
    return panels_.at(static_cast<size_t>(panel - 1))->text();
}

void MainStatusBar::SetPanelText(int panel, const QString& text) {
    panels_.at(static_cast<size_t>(panel - 1))->setText(text);
}

bool MainStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (size_t i = 0; i < panels_.size(); ++i) {
            if (watched == panels_[i]) {
                emit panelDoubleClicked(static_cast<int>(i) + 1);
                return true;
            }
        }
    }
    return QStatusBar::eventFilter(watched, event);
}

}  // namespace saffrel
