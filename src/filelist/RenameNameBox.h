// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/Outcome.h"
#include "core/Session.h"

namespace saffrel {

// The rename-name box as its rules see it. Setting the text runs the change rules again, as the
// box's own change signal does, but only when the text really changes.
class NameBox {
  public:
    virtual ~NameBox() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual bool IsEnabled() const = 0;
    virtual int CaretPosition() const = 0;
    virtual void SetCaretPosition(int position) = 0;
    virtual void SelectAll() = 0;
    virtual void TakeFocus() = 0;
};

// Its text changed, by typing, pasting or the program. In automatic apply mode every accepted change
// is applied to the first selected item's file at once; an invalid character is taken back with a
// beep, and a failed apply brings back the last good name.
void OnNameBoxTextChanged(Session& session, NameBox& box, Reporter& reporter);

// Enter: the next item's rename name comes into the box (or, with an emptied box in automatic mode,
// the last good name comes back). True when the key was used.
bool OnNameBoxEnter(Session& session, NameBox& box);

// A click: the first item whose rename name is the box's text is selected and shown.
void OnNameBoxClicked(Session& session, NameBox& box);

// The focus went to another control of the program. False when the box keeps it: an emptied box in
// automatic mode cannot be left.
bool OnNameBoxFocusLeaving(Session& session, NameBox& box, Reporter& reporter);

}  // namespace saffrel
