// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar, the list's pop-up menu and the toolbar of the main window, built from the command
// table, with their enabling.
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "ui/FileListView.h"
#include "ui/MainCommandTable.h"
#include "ui/ProgramIcons.h"
#include "ui/frmMain.h"

namespace saffrel {

namespace {

// Turns the command table into actions and keeps each action beside its row, so enabling can be
// worked out later from the row's own condition. That happens on demand: when a menu is about to
// show, when a menu-bar shortcut is pressed, or when a toolbar button is clicked, each time from a
// fresh snapshot of the session. Menu items, drop-down items and buttons all end in RunRow.
// BuildMenus must run before anything that looks up a menu, and the list view must exist before
// it.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QIcon ToolbarIcon(ToolbarButton button, QStyle* st) {
    const auto themed = [st](const char* name, QStyle::StandardPixmap fallback) {
        return IconAtSize(QString::fromLatin1(name), st->standardIcon(fallback), 32);
    };
    switch (button) {
        case ToolbarButton::FolderReference:
            return themed("folder-open", QStyle::SP_DialogOpenButton);
        case ToolbarButton::Reload:
            return themed("view-refresh", QStyle::SP_BrowserReload);
        case ToolbarButton::Apply:
            return themed("document-save", QStyle::SP_DialogApplyButton);
        case ToolbarButton::Rename:
            return themed("format-text-bold", QStyle::SP_FileDialogDetailedView);
        case ToolbarButton::Modify:
            return themed("accessories-text-editor", QStyle::SP_FileDialogContentsView);
        case ToolbarButton::Move:
            return themed("go-jump", QStyle::SP_ArrowForward);
        case ToolbarButton::Options:
            return GearIcon();
    }
    // Reached only by a value outside the cases above; the button then has an empty icon.
    return {};
}

bool RowOwnsKey(const CommandRow& row, const QKeySequence& pressed) {
    // The first test keeps a row without a shortcut from being dereferenced. ExactMatch leaves out
    // a partial match, where the pressed key is only the start of a longer sequence.
    return row.shortcut && QKeySequence(*row.shortcut).matches(pressed) == QKeySequence::ExactMatch;
}

MenuState CurrentMenuState(const Session& s) {
    MenuState m;
    m.count = s.list.Count();
    m.checkedCount = s.list.CheckedCount();
    // Item indexes start at 1, so 0 means that nothing is selected.
    m.anySelected = s.list.FirstSelectedIndex() != 0;
    m.autoApply = s.settings.AutoUpdate == 1;
    return m;
}

}  // namespace

QMenu* frmMain::Menu(CommandMenu menu) const { return menus_.at(static_cast<size_t>(menu)); }

void frmMain::BuildMenus() {
    for (const MenuRow& row : MainMenus()) {
        // A menu outside the menu bar is given this window as its parent, which keeps it owned
        // although no bar holds it.
        QMenu* menu = InMenuBar(row.menu) ? menuBar()->addMenu(Caption(row.caption))
                                          : new QMenu(Caption(row.caption), this);
        menu->setObjectName(QString::fromLatin1(row.name));
        // The slot is the enum's value. All menus are stored before the command loop starts,
        // because that loop finds its menus through Menu().
        menus_.at(static_cast<size_t>(row.menu)) = menu;
    }
    for (const CommandRow& row : MainCommands()) {
        QMenu* menu = Menu(row.menu);
        if (row.separatorBefore) menu->addSeparator();
        QAction* action = AddItem(menu, row.name, Caption(row.caption));
        if (row.shortcut) {
            action->setShortcut(QKeySequence(*row.shortcut));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        action->setCheckable(row.checkable);
        if (row.popupDefault) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
            // ShowContextMenu reads this default back to place the pop-up; the bold font alone
            // would not tell it which item to use.
            menu->setDefaultAction(action);
        }
        // The handler refers to the row itself, and menuItems_ keeps its address, so the command
        // table has to outlive the window.
        connect(action, &QAction::triggered, this, [this, &row, action] {
            // The item has flipped its own mark already; the command decides from the old state
            // and sets the mark itself.
            if (row.checkable) action->setChecked(!action->isChecked());
            RunRow(row);
        });
        menuItems_.push_back({&row, action});
    }
    // Found by the object name that AddItem took from the table; the pointer is null if no row
    // carries that name.
    mnuFront = findChild<QAction*>(QStringLiteral("mnuFront"));

    connect(Menu(CommandMenu::File), &QMenu::aboutToShow, this, &frmMain::EvaluateFileMenuNow);
    connect(Menu(CommandMenu::Edit), &QMenu::aboutToShow, this, &frmMain::EvaluateEditMenuNow);
    // The position arrives in viewport coordinates, so it is the viewport, not the whole view with
    // its header, that maps it to the screen.
    connect(lvwFiles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowContextMenu(lvwFiles->viewport()->mapToGlobal(pos)); });
}

void frmMain::BuildToolbar() {
    Toolbar = new QToolBar(client);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setIconSize(QSize(32, 32));
    Toolbar->setMovable(false);
    int lastPosition = 0;
    for (const ToolbarButtonRow& spec : MainToolbarButtons()) {
        const int position = static_cast<int>(spec.button);
        // Each number skipped between two buttons becomes a separator: after position 1, a button
        // at 4 adds two, for 2 and 3. The rows must come in ascending order, as a lower position
        // than the last adds none.
        for (int gap = lastPosition + 1; gap < position; ++gap) Toolbar->addSeparator();
        lastPosition = position;
        auto* button = new QToolButton(Toolbar);
        button->setObjectName(QStringLiteral("tbrButton%1").arg(position));
        button->setIcon(ToolbarIcon(spec.button, style()));
        button->setToolTip(Caption(spec.tooltip));
        button->setAccessibleName(Caption(spec.tooltip));
        button->setAutoRaise(true);
        if (const CommandRow* row = ToolbarDropDownCommand(spec.button)) {
            auto* menu = new QMenu(button);
            QAction* item = AddItem(menu, row->toolbar.dropDownName, Caption(row->toolbar.dropDownCaption));
            connect(item, &QAction::triggered, this, [this, row] { RunRow(*row); });
            dropDownItems_.push_back({row, item});
            button->setMenu(menu);
            // Splits the button: the arrow opens the menu, while the main part still sends clicked
            // for the command connected below.
            button->setPopupMode(QToolButton::MenuButtonPopup);
            // Opening one drop-down refreshes the items of all of them, since they share one list.
            connect(menu, &QMenu::aboutToShow, this, &frmMain::EvaluateDropDownsNow);
        }
        if (const CommandRow* row = ToolbarClickCommand(spec.button))
            connect(button, &QToolButton::clicked, this, [this, row] { ToolbarClicked(*row); });
        Toolbar->addWidget(button);
    }
    // The button that shows the buttons a narrow window has no room for.
    if (auto* more = Toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("その他のボタン"));
}

void frmMain::RunRow(const CommandRow& row) {
    // Only rows with this flag are wrapped in RunCommand; the others call their action directly.
    if (row.showsSelectionAfter)
        RunCommand([this, &row] { row.action(*this); });
    else
        row.action(*this);
}

void frmMain::ToolbarClicked(const CommandRow& row) {
    // A button is never greyed: a click whose condition fails does nothing and shows nothing.
    if (row.enabledWhen(CurrentMenuState(session_))) RunRow(row);
}

void frmMain::EvaluateMenuNow(CommandMenu menu) {
    const MenuState state = CurrentMenuState(session_);
    // An action keeps its last state until its menu is evaluated again, so a change in the list
    // does not show in it by itself.
    for (const BuiltItem& item : menuItems_)
        if (item.row->menu == menu) item.action->setEnabled(item.row->enabledWhen(state));
}

void frmMain::EvaluateFileMenuNow() { EvaluateMenuNow(CommandMenu::File); }
void frmMain::EvaluateEditMenuNow() { EvaluateMenuNow(CommandMenu::Edit); }
void frmMain::EvaluatePopupNow() { EvaluateMenuNow(CommandMenu::Popup); }

void frmMain::EvaluateDropDownsNow() {
    const MenuState state = CurrentMenuState(session_);
    for (const BuiltItem& item : dropDownItems_) item.action->setEnabled(item.row->enabledWhen(state));
}

// Counts menu-bar rows only; a key that belongs solely to a pop-up row gives false. It tests
// ownership, not whether the command is enabled.
bool frmMain::IsMenuShortcut(const QKeyEvent& key) const {
    const QKeySequence pressed(key.keyCombination());
    for (const CommandRow& row : MainCommands())
        if (InMenuBar(row.menu) && RowOwnsKey(row, pressed)) return true;
    return false;
}

// Has to run before Qt dispatches the key, because a disabled action does not trigger and its
// state may date from the last time the menu was shown.
void frmMain::EvaluateMenuOfShortcut(const QKeyEvent& key) {
    const QKeySequence pressed(key.keyCombination());
    // A shortcut acts as if its menu had dropped down first: the menu's rules are evaluated now,
    // so the command runs exactly when they enable it.
    for (const CommandRow& row : MainCommands())
        if (InMenuBar(row.menu) && RowOwnsKey(row, pressed)) EvaluateMenuNow(row.menu);
}

void frmMain::ShowContextMenu(const QPoint& globalPos) {
    // The press that opens the menu is first a click on the row under it.
    if (!lvwFiles->ReactToRowClick()) return;
    // Comes after the row click, which may change the selection that the conditions read.
    EvaluatePopupNow();
    QMenu* popup = Menu(CommandMenu::Popup);
    // Places the menu so that its default item lies at the pointer. The call returns at once,
    // without waiting for a choice.
    popup->popup(globalPos, popup->defaultAction());
}

}  // namespace saffrel
