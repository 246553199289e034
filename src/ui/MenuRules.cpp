// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MenuRules.h"

namespace saffrel {

FileMenuEnabling EvaluateFileMenu(const MenuState& s) {
    const bool nonEmpty = s.count > 0;
    const bool anyChecked = s.checkedCount > 0;
    // The values are matched by position, so their order matters. Three items, none checked, in
    // manual mode give true, true, false, true.
    return {nonEmpty, nonEmpty, anyChecked && !s.autoApply, nonEmpty && !s.autoApply};
}

EditMenuEnabling EvaluateEditMenu(const MenuState& s) {
    const bool nonEmpty = s.count > 0;
    const bool anyChecked = s.checkedCount > 0;
    // The empty braces start every flag at false, so one that is not assigned below stays
    // disabled.
    EditMenuEnabling e{};
    e.rename = anyChecked;
    e.undo = anyChecked && !s.autoApply;
    e.modify = anyChecked;
    e.move = anyChecked;
    e.allRename = nonEmpty;
    e.allUndo = nonEmpty && !s.autoApply;
    e.allModify = nonEmpty;
    e.allMove = nonEmpty;
    e.allChk = nonEmpty;
    e.chkRem = nonEmpty;
    e.turnChk = nonEmpty;
    e.unChkListRem = nonEmpty;
    return e;
}

PopupEnabling EvaluatePopup(const MenuState& s) {
    // Only the selection and the apply mode count here; check marks have no influence on the
    // pop-up.
    const bool sel = s.anySelected;
    return {sel, sel, sel && !s.autoApply, sel, sel && !s.autoApply, sel, sel, sel};
}

DropDownEnabling EvaluateDropDowns(const MenuState& s) {
    const bool nonEmpty = s.count > 0;
    return {nonEmpty && !s.autoApply, nonEmpty, nonEmpty, nonEmpty};
}

}  // namespace saffrel
