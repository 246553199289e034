// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Interaction.h"
#include "core/Outcome.h"

namespace saffrel {

// The window's reporter: every outcome becomes the message box the user reads, composed by the one
// text unit and shown through the message-box port.
class MessageBoxReporter : public Reporter {
  public:
    explicit MessageBoxReporter(Interaction& ui) : ui_(ui) {}
    Reply Report(const Outcome& outcome) override;

  private:
    Interaction& ui_;
};

}  // namespace saffrel
