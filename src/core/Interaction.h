// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QObject;

namespace saffrel {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Question, Information, Exclamation, Critical };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// Everything the logic needs from the window system besides the windows themselves: message boxes,
// the beep, the busy pointer and a chance for pending window events to run. The program installs the
// Qt form, tests a scripted one, so no procedure of the logic ever opens a window itself.
class Interaction {
  public:
    virtual ~Interaction() = default;

    // A message is a few lines joined by CR LF; the box shows each as a line of its own.
    virtual MsgAnswer MessageBox(const QString& prompt, MsgButtons buttons, MsgIcon icon,
                                 const QString& title) = 0;
    // A message of one window of the program (a dialog): the box belongs to that window, which takes
    // the keyboard again when the box closes. Without windows it is any other message.
    virtual MsgAnswer MessageBoxOver(QObject* owner, const QString& prompt, MsgButtons buttons, MsgIcon icon,
                                     const QString& title) {
        (void)owner;
        return MessageBox(prompt, buttons, icon, title);
    }
    virtual void Beep() = 0;
    // Busy pointer on (true) or back to normal (false); calls do not nest.
    virtual void SetBusy(bool busy) = 0;
    // Let pending window events run (repaint, the progress window's cancel button).
    virtual void PumpEvents() = 0;
};

// Sets the busy pointer for a scope and restores it on every way out.
class BusyPointer {
  public:
    explicit BusyPointer(Interaction& ui) : ui_(ui) { ui_.SetBusy(true); }
    ~BusyPointer() { ui_.SetBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

  private:
    Interaction& ui_;
};

}  // namespace saffrel
