// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "core/Interaction.h"

namespace saffrel::test {

struct RecordedBox {
    QString prompt;
    MsgButtons buttons;
    MsgIcon icon;
    QString title;
    const QObject* owner = nullptr;  // the window named as the box's owner; none: the main window
};

// Records every message box and answers from a queue; an unscripted box gets the first button's
// affirmative answer (Ok / Yes).
class ScriptedInteraction : public Interaction {
  public:
    MsgAnswer MessageBox(const QString& prompt, MsgButtons buttons, MsgIcon icon,
                         const QString& title) override;
    MsgAnswer MessageBoxOver(QObject* owner, const QString& prompt, MsgButtons buttons, MsgIcon icon,
                             const QString& title) override;
    void Beep() override { ++beeps; }
    void SetBusy(bool busy) override;
    void PumpEvents() override;

    void Answer(MsgAnswer answer) { answers.push_back(answer); }

    std::vector<RecordedBox> boxes;
    std::deque<MsgAnswer> answers;
    int beeps = 0;
    int busyDepth = 0;  // busy calls minus normal calls; 0 after every balanced command
    int pumps = 0;
    // Runs on each PumpEvents call (a test can press cancel from here).
    std::function<void()> onPump;
};

}  // namespace saffrel::test
