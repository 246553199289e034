// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace saffrel {

// What the enabling of the menus, the pop-up and the toolbar depends on.
struct MenuState {
    int count = 0;         // items in the list
    int checkedCount = 0;  // checked items
    bool anySelected = false;
    bool autoApply = false;  // AutoUpdate is 1
};

// The conditions under which a command can run. The command table names one for each command;
// the menus grey their items by it and a toolbar button tests it at its click.
using EnablingRule = bool (*)(const MenuState&);

namespace rules {

constexpr bool Always(const MenuState&) { return true; }
constexpr bool NonEmpty(const MenuState& s) { return s.count > 0; }
constexpr bool AnyChecked(const MenuState& s) { return s.checkedCount > 0; }
constexpr bool Selected(const MenuState& s) { return s.anySelected; }
// Automatic apply mode writes every edit to the file at once, so nothing is left to apply or to
// take back by hand.
constexpr bool NonEmptyInManualMode(const MenuState& s) { return NonEmpty(s) && !s.autoApply; }
constexpr bool AnyCheckedInManualMode(const MenuState& s) { return AnyChecked(s) && !s.autoApply; }
constexpr bool SelectedInManualMode(const MenuState& s) { return Selected(s) && !s.autoApply; }

}  // namespace rules

}  // namespace saffrel
