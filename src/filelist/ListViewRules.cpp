// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/ListViewRules.h"

#include <QFile>
#include <QPersistentModelIndex>
#include <cerrno>

#include "core/basFileControl.h"
#include "filelist/ApplyRenames.h"
#include "filelist/FileLoader.h"
#include "filelist/FolderLoader.h"
#include "filelist/ItemReadAhead.h"
#include "filelist/ListCommands.h"
#include "history/JournalBatch.h"

namespace saffrel {

// Holds the rules for clicks, header sorts, in-place edits and drops on the list. They share the
// session's state: CurrentItem, a position counted from 1, the detail texts and LastGoodName.
// EditGuardHolds only answers whether a click must be refused, and RefuseClick then restores the
// edit. In automatic apply mode EndInPlaceEdit renames the file at once; otherwise it changes only
// the list's text.
bool EditGuardHolds(const Session& session) {
    const DetailTexts details = session.Details().Details();
    return session.settings.AutoUpdate == 1 && details.AlterTitleEnabled && details.AlterTitle.isEmpty();
}

void RefuseClick(Session& session) {
    // CurrentItem can lie outside the list; then no row is selected, but the name still comes back
    // and the beep sounds.
    if (session.CurrentItem >= 1 && session.CurrentItem <= session.list.Count())
        session.list.SelectOnly(session.CurrentItem);
    DetailTexts details = session.Details().Details();
    details.AlterTitle = session.LastGoodName;
    session.Details().SetDetails(details);
    session.ui.Beep();
}

void SortOnHeaderClick(Session& session, SortState& state, const QString& headerText) {
    // The flip comes before the sort, so a fresh SortState, which starts ascending, sorts
    // descending on the first click.
    state.order = state.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    for (int column = 0; column < FileItemList::ColumnCount; ++column)
        if (FileItemList::ColumnTitle(column) == headerText) state.column = column;
    // The edit guard and the name box's Enter go by the current item's position; left behind, they
    // would select another row and apply the box's name to its file.
    FileItemList& list = session.list;
    const bool tracked = session.CurrentItem >= 1 && session.CurrentItem <= list.Count();
    // The persistent index follows the row through the sort. Rows count from 0 and CurrentItem
    // from 1: item 3 is row 2, and if it lands in row 0, CurrentItem becomes 1.
    const QPersistentModelIndex current(tracked ? list.index(session.CurrentItem - 1, 0) : QModelIndex());
    list.sort(state.column, state.order);
    if (current.isValid()) session.CurrentItem = current.row() + 1;
}

bool EndInPlaceEdit(Session& session, ItemIndex index, const QString& newText, Reporter& reporter) {
    if (index < 1 || index > session.list.Count()) return false;
    if (session.settings.AutoUpdate != 1) {
        session.list.SetRenameName(index, newText);
        return true;
    }
    if (FirstInvalidChar(newText) != 0) {
        reporter.Report(AutoApplyRefused{AutoApplyRefusal::InvalidChar});
        return false;
    }
    if (newText.isEmpty()) {
        reporter.Report(AutoApplyRefused{AutoApplyRefusal::EmptyName});
        return false;
    }
    // The list takes the new name before the rename is tried, so the old one is kept for putting
    // back on failure.
    const QString previous = session.list.Item(index).RenameName;
    session.list.SetRenameName(index, newText);
    // Opened after the checks, so a refused text starts no batch; it lives until the function
    // returns and so spans the rename.
    JournalBatch batch(session, reporter, HistoryCommand::EditRenameName, index);
    if (ApplyOneAndTell(session, index, ApplyPolicy::FromSettings(session.settings), reporter) !=
        AfterApply::Applied) {
        session.list.SetRenameName(index, previous);
        if (session.settings.UpdateErrChk == 1) session.list.SetChecked(index, true);
        UpdateStatusCounts(session);
        return false;
    }
    session.Player().SelectMedia(session.list.Item(index).Location);
    return true;
}

void DropPaths(Session& session, const QStringList& paths, Reporter& reporter) {
    // The dropped files are read ahead; a dropped folder is loaded by its own folder load.
    const std::vector<QString> work(paths.begin(), paths.end());
    // Keeps a reference to work, which must therefore be declared first and stay unchanged through
    // the loop.
    ItemReadAhead items(work, session.settings);
    for (std::size_t i = 0; i < work.size(); ++i) {
        const QString& path = work[i];
        // The path must survive encoding and decoding unchanged; otherwise the bytes would name
        // something other than the dropped text.
        const QByteArray bytes = QFile::encodeName(path);
        // A name the file system cannot even be asked about ends the drop, as a failed read would.
        if (bytes.isEmpty() || bytes.contains('\0') || QFile::decodeName(bytes) != path) {
            reporter.Report(DropFailed{EINVAL});
            return;
        }
        if (IsRegularFile(path)) {
            // Make wants rising indexes, which i gives; the folders in between are passed over.
            LoadFile(session, path, false, reporter,
                     [&items, i](const QString&, const Settings&) { return items.Make(i); });
            continue;
        }
        session.settings.DirPath = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
        LoadFolder(session, LoadPolicy::Added(session.settings), reporter);
    }
}

}  // namespace saffrel
