// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ScriptedInteraction.h"
#include "ui/QtInteraction.h"

namespace saffrel::test {

// The program's interaction with the message boxes scripted, so a window test sees what the user
// would have been shown.
class RecordingQtInteraction : public QtInteraction {
  public:
    MsgAnswer MessageBox(const QString& prompt, MsgButtons buttons, MsgIcon icon,
                         const QString& title) override {
        return scripted.MessageBox(prompt, buttons, icon, title);
    }
    MsgAnswer MessageBoxOver(QObject* owner, const QString& prompt, MsgButtons buttons, MsgIcon icon,
                             const QString& title) override {
        return scripted.MessageBoxOver(owner, prompt, buttons, icon, title);
    }
    void Beep() override { scripted.Beep(); }
    ScriptedInteraction scripted;
};

}  // namespace saffrel::test
