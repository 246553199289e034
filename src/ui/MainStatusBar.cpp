// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainStatusBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <algorithm>

#include "ui/MainLayout.h"

namespace saffrel {

namespace {

const std::array<int, 4> kPanelWidthsTwips = {3175, 2540, 2822, 2822};
constexpr int kStatusBarHeightTwips = 390;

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
        designed_[i] = TwipsToPx(kPanelWidthsTwips[i], twipsPerPixel);
        panel->installEventFilter(this);
        addPermanentWidget(panel, i == 1 ? 1 : 0);
    }
    // The widths each panel's texts need at the user's font: both mode texts, the player's idle
    // text, and the counts as they read now.
    const QFontMetrics metrics(panels_[0]->font());
    needed_ = {
        std::max(TextWidth(QStringLiteral("手動適応モード")), TextWidth(QStringLiteral("自動適応モード"))),
        TextWidth(initial[1]), TextWidth(initial[2]), TextWidth(initial[3])};
    designedHeight_ = TwipsToPx(kStatusBarHeightTwips, twipsPerPixel);
    // A line of the panels' text, their frames and the bar's margins.
    neededHeight_ = metrics.height() + 2 * panels_[0]->frameWidth() + 6;
    panels_[1]->setMinimumWidth(0);
    panels_[1]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FitPanels(TwipsToPx(kDesignClientWidthTwips, twipsPerPixel));
}

int MainStatusBar::TextWidth(const QString& text) const {
    // A framed label indents its text by half an x; the same again keeps the last glyph clear.
    const QFontMetrics metrics(panels_[0]->font());
    return metrics.horizontalAdvance(text) + 2 * panels_[0]->frameWidth() +
           metrics.horizontalAdvance(QLatin1Char('x'));
}

int MainStatusBar::DesignedHeight() const { return designedHeight_ + ExtraHeight(); }

void MainStatusBar::FitPanels(int barWidth) {
    // The bar's margins and the gaps between its panels.
    const int gaps = 4 * std::max(0, layout() ? layout()->spacing() : 0) + 8;
    barWidth_ = barWidth;
    const std::array<int, 4> widths = StatusPanelWidths(barWidth - gaps, designed_, needed_);
    for (const size_t i : {size_t{0}, size_t{2}, size_t{3}}) panels_[i]->setFixedWidth(widths[i]);
    panels_[1]->setMinimumWidth(needed_[1]);
}

QString MainStatusBar::PanelText(int panel) const {
    return panels_.at(static_cast<size_t>(panel - 1))->text();
}

void MainStatusBar::SetPanelText(int panel, const QString& text) {
    panels_.at(static_cast<size_t>(panel - 1))->setText(text);
    // A count that grew a digit may need room the other count can give.
    if ((panel == 3 || panel == 4) && barWidth_ > 0) {
        needed_.at(static_cast<size_t>(panel - 1)) = TextWidth(text);
        FitPanels(barWidth_);
    }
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
