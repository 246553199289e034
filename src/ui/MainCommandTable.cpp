// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainCommandTable.h"

#include <algorithm>
#include <array>

#include "filelist/ApplyRenames.h"
#include "filelist/FileLoader.h"
#include "filelist/FolderLoader.h"
#include "filelist/ListCommands.h"
#include "filelist/MoveAndDelete.h"
#include "filelist/RenameToTitle.h"
#include "ui/frmMain.h"

namespace saffrel {

namespace {

using M = CommandMenu;
using B = ToolbarButton;
using namespace rules;

// Describes the main window's menus, commands and toolbar as constant tables and looks commands up
// in them. A command row joins a menu, a caption and a lambda that works on the frmMain it is
// given, so the tables hold no window or session of their own; a shortcut and an enabling rule are
// optional. Toolbar buttons carry no action: a command claims a button through its toolbar slot,
// and the lookups at the end lead from a button or a name to the row that serves it.
constexpr ToolbarSlot Click(ToolbarButton button) { return {ToolbarSlot::Kind::Click, button}; }
// A drop-down entry has a name and caption of its own because its access key is chosen apart from
// the menu's. In the Edit menu mnuRename already uses R, so mnuAllRename takes S there, while its
// drop-down entry tbrAllRename can use R.
constexpr ToolbarSlot DropDown(ToolbarButton button, const char* name, const char16_t* caption) {
    return {ToolbarSlot::Kind::DropDown, button, name, caption};
}

// Command rows join a menu by its CommandMenu value, not by the string, so an object name or
// caption can change here without touching kCommands. The array's length is deduced from the rows,
// so a new one needs no count.
const std::array kMenus = {
    MenuRow{M::File, "mnuFile", u"ファイル(&F)"},
    MenuRow{M::Edit, "mnuEdit", u"編集(&E)"},
    MenuRow{M::Setting, "mnuSetting", u"設定(&S)"},
    MenuRow{M::Help, "mnuHelp", u"ヘルプ(&H)"},
    // Only ever shown as the list's pop-up.
    MenuRow{M::Popup, "mnulvwFiles_RClk_Menu", u"lvwFiles_RClk_Menu"},
};

// The searches below stop at the first match, so names, drop-down names and each pair of button
// and slot kind must stay unique, or the later row is never found. Designated initializers must
// follow the member order of CommandRow, and fields left out keep their defaults. Commands that
// apply or revert rename names use the ManualMode rules. The bool given to OpenModifyDialog and
// MoveItemFiles is false in the row for checked items and true in the row for all items.
const std::array kCommands = {
    // File
    CommandRow{.name = "mnuFolderReference",
               .menu = M::File,
               .caption = u"フォルダ参照(&F)...",
               .shortcut = Qt::CTRL | Qt::Key_F,
               .action =
                   [](frmMain& w) {
                       // The policy is built from the settings when the command runs, so a changed
                       // option counts from the next run without rebuilding the table.
                       LoadFolder(w.session(), LoadPolicy::FolderCommand(w.session().settings), w.reporter());
                   },
               .toolbar = Click(B::FolderReference)},
    CommandRow{.name = "mnuFileLoad",
               .menu = M::File,
               .caption = u"ファイル読み込み(&S)...",
               .shortcut = Qt::CTRL | Qt::Key_O,
               .action = [](frmMain& w) { CmdOpenFile(w.session(), w.reporter()); }},
    CommandRow{.name = "mnuReload",
               .menu = M::File,
               .caption = u"再読み込み(&R)",
               .enabledWhen = NonEmpty,
               .action = [](frmMain& w) { CmdReload(w.session(), w.reporter()); },
               .toolbar = Click(B::Reload)},
    CommandRow{.name = "mnuAllClear",
               .menu = M::File,
               .caption = u"リストクリア(&C)",
               .shortcut = Qt::SHIFT | Qt::Key_Delete,
               .enabledWhen = NonEmpty,
               .action = [](frmMain& w) { ClearList(w.session(), w.reporter()); },
               .separatorBefore = true},
    CommandRow{.name = "mnuUpdate",
               .menu = M::File,
               .caption = u"ファイルに適応(&U)",
               .shortcut = Qt::CTRL | Qt::Key_U,
               .enabledWhen = AnyCheckedInManualMode,
               .action = [](frmMain& w) { CmdApplyChecked(w.session(), w.reporter()); },
               .toolbar = Click(B::Apply),
               .separatorBefore = true},
    CommandRow{.name = "mnuAllUpdate",
               .menu = M::File,
               .caption = u"すべてファイルに適応(&A)",
               .enabledWhen = NonEmptyInManualMode,
               .action = [](frmMain& w) { CmdApplyAll(w.session(), w.reporter()); },
               .toolbar = DropDown(B::Apply, "tbrAllUpdate", u"すべてファイルに適応(&A)")},
    CommandRow{.name = "mnuOptionDefaultExit",
               .menu = M::File,
               .caption = u"設定をデフォルトに戻して終了(&D)",
               .action = [](frmMain& w) { w.RestoreDefaultsAndExit(); },
               .separatorBefore = true,
               .showsSelectionAfter = false},
    CommandRow{.name = "mnuExit",
               .menu = M::File,
               .caption = u"閉じる(&X)",
               .action = [](frmMain& w) { w.close(); },
               .showsSelectionAfter = false},

    // Edit
    CommandRow{.name = "mnuRename",
               .menu = M::Edit,
               .caption = u"タイトルにリネーム(&R)",
               .shortcut = Qt::CTRL | Qt::Key_R,
               .enabledWhen = AnyChecked,
               .action = [](frmMain& w) { CmdRenameToTitleChecked(w.session(), w.reporter()); },
               .toolbar = Click(B::Rename)},
    CommandRow{.name = "mnuAllRename",
               .menu = M::Edit,
               .caption = u"すべてタイトルにリネーム(&S)",
               .enabledWhen = NonEmpty,
               .action = [](frmMain& w) { CmdRenameToTitleAll(w.session(), w.reporter()); },
               .toolbar = DropDown(B::Rename, "tbrAllRename", u"すべてタイトルにリネーム(&R)")},
    CommandRow{.name = "mnuUndo",
               .menu = M::Edit,
               .caption = u"リネーム名を元に戻す(&Z)",
               .enabledWhen = AnyCheckedInManualMode,
               .action = [](frmMain& w) { RevertChecked(w.session(), w.reporter()); },
               .separatorBefore = true},
    CommandRow{.name = "mnuAllUndo",
               .menu = M::Edit,
               .caption = u"すべてリネーム名を元に戻す(&A)",
               .enabledWhen = NonEmptyInManualMode,
               .action = [](frmMain& w) { RevertAll(w.session(), w.reporter()); }},
    CommandRow{.name = "mnuModify",
               .menu = M::Edit,
               .caption = u"リネーム名を編集(&E)...",
               .shortcut = Qt::CTRL | Qt::Key_E,
               .enabledWhen = AnyChecked,
               .action = [](frmMain& w) { w.OpenModifyDialog(false); },
               .toolbar = Click(B::Modify),
               .separatorBefore = true},
    CommandRow{.name = "mnuAllModify",
               .menu = M::Edit,
               .caption = u"すべてリネーム名を編集(&F)...",
               .enabledWhen = NonEmpty,
               .action = [](frmMain& w) { w.OpenModifyDialog(true); },
               .toolbar = DropDown(B::Modify, "tbrAllModify", u"すべてリネーム名を編集(&A)")},
    CommandRow{.name = "mnuMove",
               .menu = M::Edit,
               .caption = u"ファイルを移動(&M)...",
               .shortcut = Qt::CTRL | Qt::Key_M,
               .enabledWhen = AnyChecked,
               .action = [](frmMain& w) { MoveItemFiles(w.session(), false, w.reporter()); },
               .toolbar = Click(B::Move),
               .separatorBefore = true},
    CommandRow{.name = "mnuAllMove",
               .menu = M::Edit,
               .caption = u"すべてファイルを移動(&N)...",
               .enabledWhen = NonEmpty,
               .action = [](frmMain& w) { MoveItemFiles(w.session(), true, w.reporter()); },
               .toolbar = DropDown(B::Move, "tbrAllMove", u"すべてファイルを移動(&A)")},
    CommandRow{.name = "mnuAllChk",
               .menu = M::Edit,
               .caption = u"すべてチェックを付ける(&C)",
               .shortcut = Qt::CTRL | Qt::Key_A,
               .enabledWhen = NonEmpty,
               .action = [](frmMain& w) { CheckAllItems(w.session()); },
               .separatorBefore = true},
    CommandRow{.name = "mnuChkRem",
               .menu = M::Edit,
               .caption = u"すべてチェックを解除(&U)",
               .enabledWhen = NonEmpty,
               .action = [](frmMain& w) { UncheckAllItems(w.session()); }},
    CommandRow{.name = "mnuTurnChk",
               .menu = M::Edit,
               .caption = u"チェック反転(&T)",
               .shortcut = Qt::CTRL | Qt::Key_T,
               .enabledWhen = NonEmpty,
               .action = [](frmMain& w) { InvertChecks(w.session()); }},
    CommandRow{.name = "mnuUnChkListRem",
               .menu = M::Edit,
               .caption = u"未チェックアイテムをリストより削除(&L)",
               .enabledWhen = NonEmpty,
               .action = [](frmMain& w) { RemoveUncheckedItems(w.session()); },
               .separatorBefore = true},

    // Setting
    CommandRow{.name = "mnuFront",
               .menu = M::Setting,
               .caption = u"常に手前に表示(&F)",
               .action = [](frmMain& w) { w.ToggleFront(); },
               .checkable = true,
               .showsSelectionAfter = false},
    CommandRow{.name = "mnuOption",
               .menu = M::Setting,
               .caption = u"オプション(&O)...",
               .action = [](frmMain& w) { w.OpenOptionsDialog(); },
               .toolbar = Click(B::Options),
               .separatorBefore = true},

    // Help
    CommandRow{.name = "mnuShowHelp",
               .menu = M::Help,
               .caption = u"ヘルプの表示(&H)...",
               .shortcut = QKeyCombination(Qt::Key_F1),
               .action = [](frmMain& w) { w.ShowHelp(); },
               .showsSelectionAfter = false},
    CommandRow{.name = "mnuVarInfo",
               .menu = M::Help,
               .caption = u"バージョン情報(&V)...",
               .action = [](frmMain& w) { w.OpenVersionWindow(); },
               .separatorBefore = true},

    // The list's pop-up: every command acts on the first selected item.
    CommandRow{.name = "mnuPlay",
               .menu = M::Popup,
               .caption = u"再生(&P)",
               .enabledWhen = Selected,
               .action = [](frmMain& w) { w.PlaySelected(); },
               .popupDefault = true},
    CommandRow{.name = "mnuThisEditRenameName",
               .menu = M::Popup,
               .caption = u"リネーム名の変更(&E)",
               .enabledWhen = Selected,
               .action = [](frmMain& w) { w.StartInPlaceEdit(); },
               .separatorBefore = true,
               .showsSelectionAfter = false},
    CommandRow{.name = "mnuThisUndo",
               .menu = M::Popup,
               .caption = u"リネーム名を元に戻す(&Z)",
               .enabledWhen = SelectedInManualMode,
               .action = [](frmMain& w) { RevertThisItem(w.session()); }},
    CommandRow{.name = "mnuThisRename",
               .menu = M::Popup,
               .caption = u"タイトルにリネーム(&R)",
               .enabledWhen = Selected,
               .action = [](frmMain& w) { CmdRenameToTitleThis(w.session(), w.reporter()); },
               .separatorBefore = true},
    CommandRow{.name = "mnuThisUpdate",
               .menu = M::Popup,
               .caption = u"ファイルに適応(&U)",
               .enabledWhen = SelectedInManualMode,
               .action = [](frmMain& w) { CmdApplyThis(w.session(), w.reporter()); }},
    CommandRow{.name = "mnuThisMove",
               .menu = M::Popup,
               .caption = u"ファイルを移動(&M)...",
               .enabledWhen = Selected,
               .action = [](frmMain& w) { MoveSelectedFile(w.session(), w.reporter()); }},
    CommandRow{.name = "mnuThisListDel",
               .menu = M::Popup,
               .caption = u"このアイテムをリストから削除(&L)",
               .enabledWhen = Selected,
               .action = [](frmMain& w) { RemoveSelectedItem(w.session()); },
               .separatorBefore = true},
    CommandRow{.name = "mnuThisDel",
               .menu = M::Popup,
               .caption = u"このファイルを削除(&D)",
               .enabledWhen = Selected,
               .action = [](frmMain& w) { DeleteSelectedFile(w.session(), w.reporter()); }},
};

// Holds only the buttons and their captions; what they do comes from the kCommands rows that claim
// the same ToolbarButton. All seven have a Click row, and Apply, Rename, Modify and Move also have
// a DropDown row. A button added here without a Click row would make ToolbarClickCommand return
// null.
const std::array kToolbarButtons = {
    ToolbarButtonRow{B::FolderReference, u"フォルダ参照"},
    ToolbarButtonRow{B::Reload, u"再読み込み"},
    ToolbarButtonRow{B::Apply, u"ファイルに適応"},
    ToolbarButtonRow{B::Rename, u"タイトルにリネーム"},
    ToolbarButtonRow{B::Modify, u"リネーム名を編集"},
    ToolbarButtonRow{B::Move, u"ファイルを移動"},
    ToolbarButtonRow{B::Options, u"設定"},
};

// Kind and button must both match, because two rows may claim one button: Apply with Click gives
// mnuUpdate, with DropDown mnuAllUpdate. Matching the button alone would return whichever row
// comes first.
const CommandRow* FindToolbarCommand(ToolbarButton button, ToolbarSlot::Kind kind) {
    const auto found = std::find_if(kCommands.begin(), kCommands.end(), [&](const CommandRow& row) {
        return row.toolbar.kind == kind && row.toolbar.button == button;
    });
    // The end iterator must not be dereferenced, so no match becomes null first; otherwise the
    // result points at the row in the table itself, not at a copy.
    return found == kCommands.end() ? nullptr : &*found;
}

}  // namespace

// The spans view the static arrays without copying them. The arrays last as long as the program,
// so a caller may keep a span or the address of a row.
std::span<const MenuRow> MainMenus() { return kMenus; }
std::span<const CommandRow> MainCommands() { return kCommands; }
std::span<const ToolbarButtonRow> MainToolbarButtons() { return kToolbarButtons; }

// Accepts either name of a row: "mnuAllMove" and "tbrAllMove" lead to the same row, and so to one
// action and one enabling rule. The whole name must match, case included; an unknown name gives
// null, so test the result before use.
const CommandRow* FindCommand(std::string_view name) {
    for (const CommandRow& row : kCommands) {
        // Compared without a null test, so each row must have a name.
        if (name == row.name) return &row;
        // dropDownName can be null, and comparing a string_view with a null pointer is undefined,
        // so the pointer is tested first.
        if (row.toolbar.dropDownName && name == row.toolbar.dropDownName) return &row;
    }
    return nullptr;
}

// The command for pressing the button itself: Move gives mnuMove, which works on the checked
// items.
const CommandRow* ToolbarClickCommand(ToolbarButton button) {
    return FindToolbarCommand(button, ToolbarSlot::Kind::Click);
}

// The command in the button's drop-down: Move gives mnuAllMove, which works on all items. Null is
// an ordinary result here, as for Reload, which no DropDown row claims.
const CommandRow* ToolbarDropDownCommand(ToolbarButton button) {
    return FindToolbarCommand(button, ToolbarSlot::Kind::DropDown);
}

}  // namespace saffrel
