// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace saffrel {

// What the enabling of the menus, the pop-up and the toolbar drop-downs depends on.
struct MenuState {
    int count = 0;         // items in the list
    int checkedCount = 0;  // checked items
    bool anySelected = false;
    bool autoApply = false;  // AutoUpdate is 1
};

struct FileMenuEnabling {
    bool reload, allClear, update, allUpdate;
};
struct EditMenuEnabling {
    bool rename, allRename, undo, allUndo, modify, allModify, move, allMove, allChk, chkRem, turnChk,
        unChkListRem;
};
struct PopupEnabling {
    bool play, editRenameName, thisUndo, thisRename, thisUpdate, thisMove, thisListDel, thisDel;
};
// The drop-down items of toolbar buttons 3, 5, 6 and 7.
struct DropDownEnabling {
    bool allUpdate, allRename, allModify, allMove;
};

FileMenuEnabling EvaluateFileMenu(const MenuState& s);
EditMenuEnabling EvaluateEditMenu(const MenuState& s);
PopupEnabling EvaluatePopup(const MenuState& s);
DropDownEnabling EvaluateDropDowns(const MenuState& s);

}  // namespace saffrel
