// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HistoryMenu.h"

#include <QAction>
#include <QMenu>

#include "ui/frmHistory.h"

namespace saffrel {

namespace {

// Keeps one optional entry of the Edit menu in line with the history setting and opens the history
// window from it. The menu itself is the only record of whether the entry exists: it is looked up
// by object name on each call, so repeated calls do not add it twice.
const QString kItemName = QStringLiteral("mnuHistory");
const QString kSeparatorName = QStringLiteral("mnuHistorySeparator");

QAction* Find(QMenu* menu, const QString& name) {
    for (QAction* action : menu->actions())
        if (action->objectName() == name) return action;
    return nullptr;
}

}  // namespace

void SyncHistoryMenuItem(QMenu* editMenu, bool historyEnabled, Session& session, Reporter& reporter,
                         QWidget* owner) {
    QAction* item = Find(editMenu, kItemName);
    if (!historyEnabled) {
        for (QAction* action : {Find(editMenu, kSeparatorName), item}) {
            if (!action) continue;
            editMenu->removeAction(action);
            delete action;
        }
        return;
    }
    if (item) return;
    QAction* separator = editMenu->addSeparator();
    separator->setObjectName(kSeparatorName);
    item = editMenu->addAction(QStringLiteral("変更履歴(&H)..."));
    item->setObjectName(kItemName);
    // The lambda holds references to session and reporter, so both must outlive the menu item.
    QObject::connect(item, &QAction::triggered, editMenu,
                     [&session, &reporter, owner] { OpenHistoryWindow(session, reporter, owner); });
}

void OpenHistoryWindow(Session& session, Reporter& reporter, QWidget* owner) {
    session.Surface().SetMainEnabled(false);
    {
        // The inner scope destroys the window before the main commands come back.
        frmHistory window(session, reporter, owner);
        window.exec();
    }
    session.Surface().SetMainEnabled(true);
}

}  // namespace saffrel
