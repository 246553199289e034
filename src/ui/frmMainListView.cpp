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
            SortOnHeaderClick(session_.list, sortState_, FileItemList::ColumnTitle(section));
        });
    });

    lvwFiles->setItemDelegateForColumn(
        FileItemList::ColRenameName, new RenameNameDelegate(
                                         [this](int, const QString& text) {
                                             // The editor closes first; the rules may show messages.
                                             QTimer::singleShot(0, this, [this, text] { CommitInPlaceEdit(text); });
                                         },
                                         this));
    connect(mnuThisEditRenameName, &QAction::triggered, this, &frmMain::StartInPlaceEdit);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), lvwFiles, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, &frmMain::StartInPlaceEdit);

    new FileDropFilter(lvwFiles->viewport(), [this](const QStringList& paths) {
        RunCommand([this, &paths] { DropPaths(session_, paths, reporter_); });
    });

    nameBox_ = new NameBoxWatch(txtAlterTitle, session_, reporter_);
}

void frmMain::StartInPlaceEdit() {
    const ItemIndex first = session_.list.FirstSelectedIndex();
    if (first == 0) return;
    editingItem_ = first;
    lvwFiles->edit(listModel_->index(first - 1, FileItemList::ColRenameName));
}

void frmMain::CommitInPlaceEdit(const QString& text) {
    const ItemIndex index = editingItem_;
    editingItem_ = 0;
    RunCommand([this, index, &text] {
        if (EndInPlaceEdit(session_, index, text, reporter_)) txtAlterTitle->setText(text);
    });
}

}  // namespace saffrel
