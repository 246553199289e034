// SPDX-License-Identifier: GPL-3.0-or-later
// The list view's own behaviour: the header sort, in-place editing of a rename name, the drop of
// files and folders, and the rename-name box that edits the shown item.
#include <QHeaderView>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QTreeView>

#include "filelist/ListViewRules.h"
#include "ui/IconDecoratedModel.h"
#include "ui/ListViewControls.h"
#include "ui/frmMain.h"

namespace saffrel {

void frmMain::ConnectListBehaviour() {
    QHeaderView* header = lvwFiles->header();
    lvwFiles->setSortingEnabled(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        RunCommand([this, section] {
            if (EditGuardHolds(session_)) {
                RefuseClick(session_);
                return;
            }
            SortOnHeaderClick(session_, sortState_, FileItemList::ColumnTitle(section));
        });
    });

    lvwFiles->setItemDelegateForColumn(
        FileItemList::ColRenameName,
        new RenameNameDelegate(
            [this](int row, const QString& text) {
                // The editor closes first; the rules may show messages.
                // By then the click or key that ended the edit may
                // have moved the selection or sorted the rows, so
                // the edited item is held by a persistent index.
                const QPersistentModelIndex edited(session_.list.index(row, FileItemList::ColRenameName));
                QTimer::singleShot(0, this, [this, edited, text] { CommitInPlaceEdit(edited, text); });
            },
            this));
    auto* f2 =
        new QShortcut(QKeySequence(Qt::Key_F2), lvwFiles, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, &frmMain::StartInPlaceEdit);

    new FileDropFilter(lvwFiles->viewport(), [this](const QStringList& paths) {
        RunCommand([this, &paths] { DropPaths(session_, paths, reporter_); });
    });

    nameBox_ = new NameBoxWatch(txtAlterTitle, session_, reporter_);
    txtAlterTitle->installEventFilter(this);
}

void frmMain::StartInPlaceEdit() {
    const ItemIndex first = session_.list.FirstSelectedIndex();
    if (first == 0) return;
    lvwFiles->edit(listModel_->index(first - 1, FileItemList::ColRenameName));
}

void frmMain::CommitInPlaceEdit(const QPersistentModelIndex& edited, const QString& text) {
    if (!edited.isValid()) return;
    const ItemIndex index = edited.row() + 1;
    RunCommand([this, index, &text] {
        // The box edits the first selected item: it takes the text only while that is still the
        // edited one. A click elsewhere that ended the edit has shown the other item already.
        if (EndInPlaceEdit(session_, index, text, reporter_) && session_.list.FirstSelectedIndex() == index)
            txtAlterTitle->setText(text);
    });
}

}  // namespace saffrel
