// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ScriptedInteraction.h"

namespace saffrel::test {

// Answers message boxes from a queue the test fills and records each box, so that the test can
// check afterwards what was asked. With the queue empty, Yes or Ok is given according to the
// buttons. Busy changes and event pumping are only counted, apart from the test's own hook.
MsgAnswer ScriptedInteraction::MessageBox(const QString& prompt, MsgButtons buttons, MsgIcon icon,
                                          const QString& title) {
    boxes.push_back({prompt, buttons, icon, title});
    if (!answers.empty()) {
        const MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    return (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel) ? MsgAnswer::Yes
                                                                                : MsgAnswer::Ok;
}

MsgAnswer ScriptedInteraction::MessageBoxOver(QObject* owner, const QString& prompt, MsgButtons buttons,
                                              MsgIcon icon, const QString& title) {
    const MsgAnswer answer = MessageBox(prompt, buttons, icon, title);
    // MessageBox has just appended this box, so the last one is the one to complete.
    boxes.back().owner = owner;
    return answer;
}

void ScriptedInteraction::SetBusy(bool busy) { busyDepth += busy ? 1 : -1; }

void ScriptedInteraction::PumpEvents() {
    // Counted before the hook, which thus sees its own pump included.
    ++pumps;
    if (onPump) onPump();
}

}  // namespace saffrel::test
