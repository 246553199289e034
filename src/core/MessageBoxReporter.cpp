// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MessageBoxReporter.h"

#include "core/MessageTexts.h"

namespace saffrel {

Reply MessageBoxReporter::Report(const Outcome& outcome) {
    const MessageText text = ComposeMessage(outcome);
    const MsgAnswer answer =
        owner_ ? ui_.MessageBoxOver(owner_, text.prompt, text.buttons, text.icon, text.title)
               : ui_.MessageBox(text.prompt, text.buttons, text.icon, text.title);
    switch (answer) {
        case MsgAnswer::Ok:
            return Reply::Ok;
        case MsgAnswer::Cancel:
            return Reply::Cancel;
        case MsgAnswer::Yes:
            return Reply::Yes;
        case MsgAnswer::No:
            return Reply::No;
    }
    return Reply::Cancel;
}

}  // namespace saffrel
