// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>

#include "core/Interaction.h"

namespace saffrel {

// Lets pending window events run at most once per interval. Long loops ask at every item; running
// the event loop after each of 30,000 files would cost more than reading them, while a pause of
// 15 ms is below what a user notices. An interval of 0 pumps at every call.
class EventPacer {
  public:
    static constexpr int kDefaultIntervalMs = 15;

    explicit EventPacer(Interaction& ui, int intervalMs = kDefaultIntervalMs)
        : ui_(ui), intervalMs_(intervalMs) {}

    bool Due() const { return intervalMs_ <= 0 || !timer_.isValid() || timer_.elapsed() >= intervalMs_; }
    void Pump() {
        ui_.PumpEvents();
        timer_.start();
    }
    void PumpIfDue() {
        if (Due()) Pump();
    }

  private:
    Interaction& ui_;
    int intervalMs_;
    QElapsedTimer timer_;
};

}  // namespace saffrel
