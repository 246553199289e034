// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Interaction.h"
#include "core/Outcome.h"

namespace saffrel {

// The window's reporter: every outcome becomes the message box the user reads, composed by the one
// text unit and shown through the message-box port. A reporter of a dialog names the dialog as the
// owner of its boxes; without one they belong to the main window.
class MessageBoxReporter : public Reporter {
  public:
    explicit MessageBoxReporter(Interaction& ui, QObject* owner = nullptr) : ui_(ui), owner_(owner) {}
    Reply Report(const Outcome& outcome) override;

  private:
    Interaction& ui_;
    QObject* owner_;
};

}  // namespace saffrel
