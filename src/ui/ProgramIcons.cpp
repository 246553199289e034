// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProgramIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <numbers>

namespace saffrel {

// Finds or makes icons that do not look too small, with the icon theme's picture as first choice.
// IconAtSize hands back the theme's icon or the fallback as it is when it reaches the wanted width
// or when both are null; otherwise it returns a copy with an enlarged pixmap added. GearIcon asks
// the theme too, and without a match builds an icon from the pixmaps that DrawGear paints.
QIcon IconAtSize(const QString& themeName, const QIcon& fallback, int size) {
    QIcon icon = QIcon::fromTheme(themeName);
    if (icon.isNull()) icon = fallback;
    const QSize wanted(size, size);
    if (icon.isNull() || icon.actualSize(wanted).width() >= size) return icon;
    // Only smaller forms: the largest one, scaled up, joins the icon at the size asked for.
    QSize largest;
    // A default QSize is -1 by -1, so the first size listed wins over it. An icon that lists no
    // sizes leaves it invalid, and the next step takes actualSize instead.
    for (const QSize& s : icon.availableSizes())
        if (s.width() > largest.width()) largest = s;
    QIcon grown = icon;
    grown.addPixmap(icon.pixmap(largest.isValid() ? largest : icon.actualSize(wanted))
                        .scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return grown;
}

namespace {

QPixmap DrawGear(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double c = size / 2.0;
    const double outer = size * 0.47;
    const double inner = size * 0.36;
    const double hole = size * 0.15;
    constexpr int teeth = 8;
    QPainterPath gear;
    // 32 points, 11.25 degrees apart. Points 0 and 1 lie at -5.625 and +5.625 degrees, which
    // centres the first tooth on angle 0.
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: two points on the outer circle, then two on the inner one.
        const double angle = (i - 0.5) * std::numbers::pi / (teeth * 2);
        const double r = (i % 4 < 2) ? outer : inner;
        const QPointF point(c + r * std::cos(angle), c + r * std::sin(angle));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    gear.addEllipse(QPointF(c, c), hole, hole);
    // With the odd-even rule the inner circle is left unpainted and becomes the hole.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(QColor(0x3c, 0x3c, 0x46), std::max(1.0, size / 24.0)));
    QLinearGradient fill(0, 0, 0, size);
    fill.setColorAt(0, QColor(0xb8, 0xbc, 0xc8));
    fill.setColorAt(1, QColor(0x6c, 0x70, 0x7c));
    p.setBrush(fill);
    p.drawPath(gear);
    return pixmap;
}

}  // namespace

QIcon GearIcon() {
    QIcon icon = QIcon::fromTheme(QStringLiteral("preferences-system"));
    if (!icon.isNull()) return icon;
    for (int size : {16, 24, 32, 48}) icon.addPixmap(DrawGear(size));
    return icon;
}

}  // namespace saffrel
