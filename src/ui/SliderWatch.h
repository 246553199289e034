// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QSlider;

namespace saffrel {

// The player's way of holding a position slider: a mouse press or a key that moves the thumb holds
// it, the matching release lets go (the caller seeks then), and while the thumb moves its pop-up
// text shows the place as minutes and seconds. Its keys step by seconds, whatever the length.
class SliderWatch : public QObject {
    Q_OBJECT
  public:
    SliderWatch(QSlider* slider, std::function<void()> pressed, std::function<void()> released);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FollowLength(int lengthMs);
    void ShowPopUpText();

    QSlider* slider_;
    std::function<void()> pressed_;
    std::function<void()> released_;
    bool held_ = false;
};

}  // namespace saffrel
