// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ui/MainCommandTable.h"

namespace saffrel {
namespace {

// Whether the item of that object name (a menu item or a toolbar drop-down item) is enabled.
bool Enabled(const char* name, const MenuState& s) {
    // The lookup covers the names of toolbar drop-down items as well as those of menu items.
    const CommandRow* row = FindCommand(name);
    // An ASSERT macro returns nothing and so cannot be used in a function with a result. The test
    // goes on after this failure, which is why the next line guards against null.
    EXPECT_NE(row, nullptr) << name;
    return row && row->enabledWhen(s);
}

// Results keep the order of the names, so an expected vector can be read position by position
// against its list.
std::vector<bool> EnabledAll(const std::vector<const char*>& names, const MenuState& s) {
    std::vector<bool> result;
    result.reserve(names.size());
    for (const char* name : names) result.push_back(Enabled(name, s));
    return result;
}

TEST(MenuRules, FileMenu) {
    const std::vector<const char*> items = {"mnuReload", "mnuAllClear", "mnuUpdate", "mnuAllUpdate"};
    struct Case {
        MenuState s;
        std::vector<bool> e;
    };
    // The first two numbers are the items in the list and how many are checked. With 3 items and
    // none checked, mnuUpdate is off while mnuAllUpdate is on; one check turns both on. The last
    // row differs from the one before only in the mode, which turns both off and leaves reload and
    // clear alone.
    const Case cases[] = {
        {{0, 0, false, false}, {false, false, false, false}},
        {{3, 0, false, false}, {true, true, false, true}},
        {{3, 1, false, false}, {true, true, true, true}},
        {{3, 1, false, true}, {true, true, false, false}},  // automatic apply mode
    };
    // The two numbers are printed without a gap: "31" means 3 items, 1 checked.
    for (const Case& c : cases) EXPECT_EQ(EnabledAll(items, c.s), c.e) << c.s.count << c.s.checkedCount;
    for (const char* always : {"mnuFolderReference", "mnuFileLoad", "mnuOptionDefaultExit", "mnuExit"})
        EXPECT_TRUE(Enabled(always, {0, 0, false, true})) << always;
}

TEST(MenuRules, EditMenuDisablesRevertInAutomaticMode) {
    const MenuState manual{4, 2, false, false};
    for (const char* name : {"mnuRename", "mnuUndo", "mnuModify", "mnuMove", "mnuAllRename", "mnuAllUndo",
                             "mnuAllChk", "mnuUnChkListRem"})
        EXPECT_TRUE(Enabled(name, manual)) << name;
    // Same counts as before, so the change in the two undo commands can come only from the mode.
    const MenuState automatic{4, 2, false, true};
    EXPECT_FALSE(Enabled("mnuUndo", automatic));
    EXPECT_FALSE(Enabled("mnuAllUndo", automatic));
    for (const char* name : {"mnuRename", "mnuAllRename", "mnuModify", "mnuMove"})
        EXPECT_TRUE(Enabled(name, automatic)) << name;
    // With items but no checks, the commands for checked items go off, while those that work on
    // the whole list or change the checks stay on.
    const MenuState noneChecked{4, 0, false, false};
    for (const char* name : {"mnuRename", "mnuUndo", "mnuModify", "mnuMove"})
        EXPECT_FALSE(Enabled(name, noneChecked)) << name;
    for (const char* name : {"mnuAllMove", "mnuTurnChk", "mnuChkRem"})
        EXPECT_TRUE(Enabled(name, noneChecked)) << name;
    const MenuState empty{0, 0, false, false};
    for (const char* name : {"mnuAllRename", "mnuAllUndo", "mnuAllModify", "mnuAllMove", "mnuAllChk",
                             "mnuChkRem", "mnuTurnChk", "mnuUnChkListRem"})
        EXPECT_FALSE(Enabled(name, empty)) << name;
}

TEST(MenuRules, PopupAndDropDowns) {
    const std::vector<const char*> popup = {
        "mnuPlay",       "mnuThisEditRenameName", "mnuThisUndo",    "mnuThisRename",
        "mnuThisUpdate", "mnuThisMove",           "mnuThisListDel", "mnuThisDel"};
    // Checks do not help here: with all 5 items checked, the popup commands are still off while
    // the third value is false.
    EXPECT_EQ(EnabledAll(popup, {5, 5, false, false}), std::vector<bool>(8, false));
    // Here nothing is checked and the third value alone opens the popup commands. The two left off
    // are mnuThisUndo and mnuThisUpdate, ruled out by automatic mode.
    EXPECT_EQ(EnabledAll(popup, {5, 0, true, true}),
              (std::vector<bool>{true, true, false, true, false, true, true, true}));

    const std::vector<const char*> dropDowns = {"tbrAllUpdate", "tbrAllRename", "tbrAllModify", "tbrAllMove"};
    // No check is needed for the all-items forms, but tbrAllUpdate stays off in automatic mode.
    EXPECT_EQ(EnabledAll(dropDowns, {2, 0, false, true}), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(EnabledAll(dropDowns, {0, 0, false, false}), std::vector<bool>(4, false));
}

// A button's click runs the command of the menu item it stands for, under that item's rule, and a
// drop-down item runs the all-items form.
TEST(MainCommandTable, ToolbarButtonsStandForTheirMenuItems) {
    struct Case {
        ToolbarButton button;
        const char* click;
        const char* dropDown;  // the menu item whose command the drop-down item runs
    };
    const Case cases[] = {
        {ToolbarButton::FolderReference, "mnuFolderReference", nullptr},
        {ToolbarButton::Reload, "mnuReload", nullptr},
        {ToolbarButton::Apply, "mnuUpdate", "mnuAllUpdate"},
        {ToolbarButton::Rename, "mnuRename", "mnuAllRename"},
        {ToolbarButton::Modify, "mnuModify", "mnuAllModify"},
        {ToolbarButton::Move, "mnuMove", "mnuAllMove"},
        {ToolbarButton::Options, "mnuOption", nullptr},
    };
    // A button added to the toolbar fails here until it gets a row in the table above.
    ASSERT_EQ(MainToolbarButtons().size(), std::size(cases));
    for (const Case& c : cases) {
        const int position = static_cast<int>(c.button);
        // Pointers are compared, so the button must lead to the very same row as the menu item and
        // cannot carry a rule of its own.
        EXPECT_EQ(ToolbarClickCommand(c.button), FindCommand(c.click)) << position;
        EXPECT_EQ(ToolbarDropDownCommand(c.button), c.dropDown ? FindCommand(c.dropDown) : nullptr)
            << position;
    }
    // Button 3's click is refused in automatic apply mode, as the File menu's item is greyed.
    EXPECT_FALSE(ToolbarClickCommand(ToolbarButton::Apply)->enabledWhen({3, 1, false, true}));
    // Differs from the state above only in the mode, so the refusal there is not due to the
    // counts.
    EXPECT_TRUE(ToolbarClickCommand(ToolbarButton::Apply)->enabledWhen({3, 1, false, false}));
    EXPECT_FALSE(ToolbarClickCommand(ToolbarButton::Reload)->enabledWhen({0, 0, false, false}));
}

// The window finds its items by name and its shortcuts by key: both must be unique, and every row
// must do something.
TEST(MainCommandTable, NamesAndShortcutsAreUniqueAndEveryRowActs) {
    // Menus, commands and drop-down items share one set, so a name may not be repeated across
    // these kinds either.
    std::set<std::string> names;
    std::set<int> keys;
    for (const MenuRow& menu : MainMenus()) EXPECT_TRUE(names.insert(menu.name).second) << menu.name;
    for (const CommandRow& row : MainCommands()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_NE(row.action, nullptr) << row.name;
        EXPECT_NE(row.enabledWhen, nullptr) << row.name;
        if (row.shortcut) {
            // The combined value holds the key together with its modifiers, so the same letter
            // with and without Ctrl counts as two shortcuts.
            EXPECT_TRUE(keys.insert(row.shortcut->toCombined()).second) << row.name;
        }
        if (row.toolbar.kind == ToolbarSlot::Kind::DropDown) {
            // This has to stop the test, since the insert below builds a std::string from the
            // pointer and that must not be null.
            ASSERT_NE(row.toolbar.dropDownName, nullptr) << row.name;
            EXPECT_NE(row.toolbar.dropDownCaption, nullptr) << row.name;
            EXPECT_TRUE(names.insert(row.toolbar.dropDownName).second) << row.toolbar.dropDownName;
        }
    }
    // An unknown name gives null rather than some default row, which the check in Enabled relies
    // on.
    EXPECT_EQ(FindCommand("mnuNoSuchItem"), nullptr);
}

}  // namespace
}  // namespace saffrel
