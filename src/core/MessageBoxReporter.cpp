// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MessageBoxReporter.h"

#include "core/MessageTexts.h"

namespace saffrel {

// Composes the outcome's text, has it shown with the stored owner and translates the answer one to
// one; a value outside the four cases counts as Cancel.
Reply MessageBoxReporter::Report(const Outcome& outcome) {
    switch (ShowMessage(ui_, ComposeMessage(outcome), owner_)) {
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
