/*
 * Holds the loaded files as a flat Qt table model, with the check mark and the selection kept in
 * the items themselves. An ItemIndex counts from 1, with 0 for none, while Qt rows count from 0,
 * so the code converts by one wherever the two meet. Commands change the selection and emit
 * SelectionChangedByCommand; a selection made in the view comes in through
 * AssignSelectionFromView. Sorting moves the items themselves, so an ItemIndex kept across a sort
 * or a removal may name another item.
 */
#include "filelist/FileItemList.h"

#include <algorithm>

namespace saffrel {

FileItemList::FileItemList(QObject* parent) : QAbstractTableModel(parent) {}

int FileItemList::CheckedCount() const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const FileItem& i) { return i.Checked; }));
}

ItemIndex FileItemList::FirstSelectedIndex() const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Selected) return static_cast<ItemIndex>(i + 1);
    return 0;
}

ItemIndex FileItemList::FirstCheckedIndex() const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Checked) return static_cast<ItemIndex>(i + 1);
    return 0;
}

void FileItemList::SetRenameName(ItemIndex index, const QString& name) {
    Modify(index, [&](FileItem& item) { item.RenameName = name; });
}

void FileItemList::SetChecked(ItemIndex index, bool checked) {
    Modify(index, [&](FileItem& item) { item.Checked = checked; });
}

// The index must lie between 1 and Count(); it isn't checked, so the 0 that FirstSelectedIndex
// returns for no selection must not be passed on to here.
void FileItemList::SetSelected(ItemIndex index, bool selected) {
    items_[static_cast<size_t>(index - 1)].Selected = selected;
    emit SelectionChangedByCommand();
}

// Index 0 matches no item and so clears the selection; the signal is emitted in that case too.
void FileItemList::SelectOnly(ItemIndex index) {
    for (size_t i = 0; i < items_.size(); ++i) items_[i].Selected = static_cast<ItemIndex>(i + 1) == index;
    emit SelectionChangedByCommand();
}

// Replaces the whole selection without emitting SelectionChangedByCommand, since the view already
// shows it. Rows outside the list are skipped.
void FileItemList::AssignSelectionFromView(const std::vector<int>& selectedRows) {
    for (FileItem& item : items_) item.Selected = false;
    for (int row : selectedRows)
        if (row >= 0 && row < Count()) items_[static_cast<size_t>(row)].Selected = true;
}

void FileItemList::Append(std::vector<FileItem> items) {
    if (items.empty()) return;
    const int first = Count();
    // Qt wants the first and last new row, both inclusive: with 3 items present and 2 added that
    // is 3 and 4. An empty batch has returned above, as its last row would lie before its first.
    beginInsertRows({}, first, first + static_cast<int>(items.size()) - 1);
    items_.insert(items_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    endInsertRows();
}

void FileItemList::Append(FileItem item) {
    std::vector<FileItem> one;
    one.push_back(std::move(item));
    Append(std::move(one));
}

void FileItemList::Remove(ItemIndex index) {
    beginRemoveRows({}, index - 1, index - 1);
    items_.erase(items_.begin() + (index - 1));
    endRemoveRows();
}

void FileItemList::RemoveAll() {
    beginResetModel();
    items_.clear();
    endResetModel();
}

// Reports the row from its first to its last column, so a view repaints all of its texts and the
// check mark.
void FileItemList::NotifyRowChanged(ItemIndex index) {
    emit dataChanged(this->index(index - 1, 0), this->index(index - 1, ColumnCount - 1));
}

// The table has no child rows, and Qt expects 0 for a valid parent in that case.
int FileItemList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int FileItemList::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString FileItemList::ColumnTitle(int column) {
    switch (column) {
        case ColRenameName: return QStringLiteral("リネーム名");
        case ColTitle: return QStringLiteral("タイトル");
        case ColArtist: return QStringLiteral("著作権/アーティスト");
        case ColKind: return QStringLiteral("種類");
        case ColSize: return QStringLiteral("サイズ");
        case ColLocation: return QStringLiteral("場所");
        default: return {};
    }
}

// Returns a reference into the item, which lets sort compare texts without copying them; it must
// not outlive the item.
static const QString& ColumnText(const FileItem& item, int column) {
    switch (column) {
        case FileItemList::ColRenameName: return item.RenameName;
        case FileItemList::ColTitle: return item.Title;
        case FileItemList::ColArtist: return item.Artist;
        case FileItemList::ColKind: return item.Kind;
        case FileItemList::ColSize: return item.SizeText;
        default: return item.Location;
    }
}

QVariant FileItemList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count()) return {};
    const FileItem& item = items_[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) return ColumnText(item, index.column());
    if (role == Qt::CheckStateRole && index.column() == ColRenameName)
        return item.Checked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::UserRole && index.column() == ColRenameName) return item.IconKey;
    return {};
}

// Takes nothing from the view but the check mark of the first column; text edits are refused.
// CheckToggledByUser is emitted after SetChecked, so its receivers find the new state in the item.
bool FileItemList::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != ColRenameName || index.row() >= Count()) return false;
    if (role != Qt::CheckStateRole) return false;
    const bool checked = value.toInt() == Qt::Checked;
    SetChecked(index.row() + 1, checked);
    emit CheckToggledByUser(index.row() + 1);
    return true;
}

QVariant FileItemList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return ColumnTitle(section);
    return {};
}

Qt::ItemFlags FileItemList::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ColRenameName) f |= Qt::ItemIsUserCheckable;
    return f;
}

// Sorts row numbers first and moves the items afterwards, because the persistent indexes need to
// know where each old row went. Names c, a, b in ascending order give the permutation 1, 2, 0, and
// newRowOf becomes 2, 0, 1: old row 0, the c, is now row 2.
void FileItemList::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= ColumnCount) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<size_t> permutation(items_.size());
    for (size_t i = 0; i < permutation.size(); ++i) permutation[i] = i;
    // Items with equal texts keep their order in both directions, because descending turns the
    // comparison round instead of reversing the result. Sizes are compared as text too: "10" comes
    // before "9", but after " 9" with its leading space.
    std::stable_sort(permutation.begin(), permutation.end(), [&](size_t a, size_t b) {
        const int c = QString::compare(ColumnText(items_[a], column), ColumnText(items_[b], column), Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    std::vector<FileItem> sorted;
    sorted.reserve(items_.size());
    std::vector<int> newRowOf(items_.size());
    for (size_t to = 0; to < permutation.size(); ++to) {
        sorted.push_back(std::move(items_[permutation[to]]));
        newRowOf[permutation[to]] = static_cast<int>(to);
    }
    items_ = std::move(sorted);
    // Views keep their selection and current row on the same items.
    const QModelIndexList before = persistentIndexList();
    // The persistent indexes still carry the old rows here, which is what newRowOf is looked up
    // by. Both lists are matched by position, so an invalid index is passed through rather than
    // dropped.
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(index.isValid() ? this->index(newRowOf[static_cast<size_t>(index.row())], index.column()) : index);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace saffrel
