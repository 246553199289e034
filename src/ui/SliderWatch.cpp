// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SliderWatch.h"

#include <QCursor>
#include <QKeyEvent>
#include <QSlider>
#include <QToolTip>

#include "player/PlayerTime.h"

namespace saffrel {

namespace {

// Only the keys that move the thumb hold it: another key (Tab) could take the focus away before
// its release arrives, and the slider would stay held for good.
bool MovesThumb(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
    }
}

}  // namespace

SliderWatch::SliderWatch(QSlider* slider, std::function<void()> pressed, std::function<void()> released)
    : QObject(slider), slider_(slider), pressed_(std::move(pressed)), released_(std::move(released)) {
    slider_->installEventFilter(this);
    // The slider counts milliseconds: its own steps of 1 and 10 would move nothing one can see.
    FollowLength(slider_->maximum());
    connect(slider_, &QSlider::rangeChanged, this, [this](int, int maximum) { FollowLength(maximum); });
    connect(slider_, &QSlider::sliderMoved, this, [this] { ShowPopUpText(); });
    connect(slider_, &QSlider::actionTriggered, this, [this] { ShowPopUpText(); });
}

void SliderWatch::FollowLength(int lengthMs) {
    slider_->setSingleStep(kSliderArrowStepMs);
    slider_->setPageStep(SliderPageStepMs(lengthMs));
}

void SliderWatch::ShowPopUpText() {
    // actionTriggered comes before the value changes; the thumb's place is already the new one.
    const QString text = PositionText(slider_->sliderPosition());
    slider_->setToolTip(text);
    if (slider_->isVisible()) QToolTip::showText(QCursor::pos(), text, slider_);
}

bool SliderWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched != slider_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!held_) {
                held_ = true;
                pressed_();
            }
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (MovesThumb(key->key()) && !held_) {
                held_ = true;
                pressed_();
            }
            break;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease: {
            if (!held_) break;
            if (event->type() == QEvent::KeyRelease) {
                const auto* key = static_cast<QKeyEvent*>(event);
                if (key->isAutoRepeat() || !MovesThumb(key->key())) break;
            }
            // The slider takes its final place from the release first; the seek goes there.
            static_cast<QObject*>(slider_)->event(event);
            held_ = false;
            released_();
            return true;
        }
        default:
            break;
    }
    return false;
}

}  // namespace saffrel
