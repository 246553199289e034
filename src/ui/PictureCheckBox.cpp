// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PictureCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace saffrel {

PictureCheckBox::PictureCheckBox(QWidget* parent) : QCheckBox(parent) { setIconSize(QSize(16, 16)); }

QSize PictureCheckBox::sizeHint() const { return QSize(25, 25); }

QSize PictureCheckBox::minimumSizeHint() const { return iconSize(); }

// QCheckBox itself accepts clicks only around its indicator and label, which would leave part of
// the painted button dead.
bool PictureCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void PictureCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    const Qt::CheckState state = checkState();
    // isDown() makes the button look pressed while the mouse is still held, before the check state
    // changes on release. The partly checked state counts as pressed too.
    if (state != Qt::Unchecked || isDown())
        option.state |= QStyle::State_Sunken | QStyle::State_On;
    else
        option.state |= QStyle::State_Raised;
    painter.drawPrimitive(QStyle::PE_PanelButtonCommand, option);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
    // A disabled box and a partly checked one share the greyed picture; the latter is still told
    // apart by its pressed face.
    const QIcon::Mode mode = !isEnabled() || state == Qt::PartiallyChecked ? QIcon::Disabled : QIcon::Normal;
    // The device pixel ratio asks for enough pixels on a scaled display, while the target
    // rectangle below stays in logical units.
    const QPixmap picture = icon().pixmap(iconSize(), devicePixelRatio(), mode, QIcon::Off);
    QRect target(QPoint(0, 0), iconSize());
    target.moveCenter(rect().center());
    // Pressed in, the picture moves with the face.
    if (option.state & QStyle::State_Sunken) target.translate(1, 1);
    painter.drawPixmap(target, picture);
}

}  // namespace saffrel
