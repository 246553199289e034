// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>

namespace saffrel {

// A check box drawn as a button with a picture, pressed in while checked, as the player's repeat
// switch is. The greyed third state shows the picture greyed on a pressed button. The whole face
// takes clicks, not only where a check mark would be.
class PictureCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    explicit PictureCheckBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace saffrel
