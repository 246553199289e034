// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyCombination>
#include <QString>
#include <optional>
#include <span>
#include <string_view>

#include "ui/MenuRules.h"

namespace saffrel {

class frmMain;

// The menus that hold the main window's commands: the menu bar's four and the list's pop-up.
enum class CommandMenu { File, Edit, Setting, Help, Popup };

// The toolbar's buttons by what they do. The value is the button's position, which also names the
// button (tbrButton3); a gap in the positions is a separator.
enum class ToolbarButton {
    FolderReference = 1,
    Reload = 2,
    Apply = 3,
    Rename = 5,
    Modify = 6,
    Move = 7,
    Options = 9
};

// How a command is reached from the toolbar: as the click on a button, or as the one item of a
// button's drop-down menu, which has a name and a caption of its own.
struct ToolbarSlot {
    enum class Kind { None, Click, DropDown };
    Kind kind = Kind::None;
    ToolbarButton button = ToolbarButton::FolderReference;
    const char* dropDownName = nullptr;
    const char16_t* dropDownCaption = nullptr;
};

// One command of the main window. The window builds its menus, toolbar, shortcuts and enabling from
// these rows alone; a new command is a new row.
struct CommandRow {
    const char* name;  // the menu item's object name
    CommandMenu menu;
    const char16_t* caption;
    std::optional<QKeyCombination> shortcut = std::nullopt;
    // Tested each time the item's menu opens (or before its shortcut acts), and at a toolbar click.
    EnablingRule enabledWhen = rules::Always;
    void (*action)(frmMain& window) = nullptr;
    ToolbarSlot toolbar = {};
    bool separatorBefore = false;
    // The item carries a mark that its command sets; the menu does not flip it by itself.
    bool checkable = false;
    // The pop-up's default item, drawn bold.
    bool popupDefault = false;
    // Afterwards the list shows the selection the command left in the model.
    bool showsSelectionAfter = true;
};

struct MenuRow {
    CommandMenu menu;
    const char* name;
    const char16_t* caption;
};

struct ToolbarButtonRow {
    ToolbarButton button;
    const char16_t* tooltip;
};

// In the order they are shown.
std::span<const MenuRow> MainMenus();
std::span<const CommandRow> MainCommands();
std::span<const ToolbarButtonRow> MainToolbarButtons();

// The row of a menu item or of a toolbar drop-down item by its object name; null when none has it.
const CommandRow* FindCommand(std::string_view name);
// The command a click on the button runs; null for a button without one.
const CommandRow* ToolbarClickCommand(ToolbarButton button);
// The command of the button's drop-down item; null for a button without a drop-down.
const CommandRow* ToolbarDropDownCommand(ToolbarButton button);

inline QString Caption(const char16_t* text) { return QString::fromUtf16(text); }
inline bool InMenuBar(CommandMenu menu) { return menu != CommandMenu::Popup; }

}  // namespace saffrel
