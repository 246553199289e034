// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileItemList.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace saffrel {

// Holds the file rows in display order and serves them to Qt views as a table. Rows come in
// through Append, change in place and leave through the removing methods; the checked and selected
// counts and the tally of locations must follow each such step, or the quick look-ups give wrong
// answers. Positions are 1-based while Qt rows are 0-based, hence the shifts by one. Size padding
// is tracked as a prefix of rows already padded, which removals shorten and a sort resets.
FileItemList::FileItemList(QObject* parent) : QAbstractTableModel(parent) {}

// Needs the item as it was last counted, so call it before the item is erased or moved from. With
// two items at one location the tally drops to 1 and the entry stays; at 0 it is erased, so
// ContainsLocation turns false.
void FileItemList::Forget(const FileItem& item) {
    checkedCount_ -= item.Checked ? 1 : 0;
    selectedCount_ -= item.Selected ? 1 : 0;
    const auto it = locations_.find(item.Location);
    if (it != locations_.end() && --*it == 0) locations_.erase(it);
}

void FileItemList::Remember(const FileItem& item) {
    checkedCount_ += item.Checked ? 1 : 0;
    selectedCount_ += item.Selected ? 1 : 0;
    ++locations_[item.Location];
}

// Applies differences only: a newly checked item adds 1, an unchanged one 0.
void FileItemList::Update(const Kept& before, const FileItem& after) {
    checkedCount_ += (after.Checked ? 1 : 0) - (before.checked ? 1 : 0);
    selectedCount_ += (after.Selected ? 1 : 0) - (before.selected ? 1 : 0);
    if (after.Location == before.location) return;
    const auto it = locations_.find(before.location);
    if (it != locations_.end() && --*it == 0) locations_.erase(it);
    ++locations_[after.Location];
}

// Rebuilds the counts and the tally from the rows alone, whatever they held before.
void FileItemList::Recount() {
    checkedCount_ = 0;
    selectedCount_ = 0;
    locations_.clear();
    locations_.reserve(static_cast<qsizetype>(items_.size()));
    for (const FileItem& item : items_) Remember(item);
}

ItemIndex FileItemList::FirstSelectedIndex() const {
    // Spares a scan of the whole list when nothing is selected.
    if (selectedCount_ == 0) return 0;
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

void FileItemList::SetSelected(ItemIndex index, bool selected) {
    // The flag is set without Modify, so no dataChanged goes out and views learn of it from the
    // signal. The index is not checked and must be 1 to Count().
    FileItem& item = items_[static_cast<size_t>(index - 1)];
    selectedCount_ += (selected ? 1 : 0) - (item.Selected ? 1 : 0);
    item.Selected = selected;
    emit SelectionChangedByCommand();
}

void FileItemList::SelectOnly(ItemIndex index) {
    // Clearing first means that an index outside the list, such as 0, leaves nothing selected; the
    // notice is sent either way.
    DeselectAll();
    if (index >= 1 && index <= Count()) {
        items_[static_cast<size_t>(index - 1)].Selected = true;
        selectedCount_ = 1;
    }
    emit SelectionChangedByCommand();
}

void FileItemList::DeselectAll() {
    if (selectedCount_ == 0) return;
    for (FileItem& item : items_) item.Selected = false;
    selectedCount_ = 0;
}

void FileItemList::PadSizeTexts() {
    if (paddedItems_ > items_.size()) paddedItems_ = 0;
    // Starting from the width reached so far, only rows after the padded prefix need measuring.
    // The width does not shrink when the longest text is removed, only when the list is emptied.
    qsizetype width = paddedWidth_;
    for (size_t i = paddedItems_; i < items_.size(); ++i) width = std::max(width, items_[i].SizeText.size());
    // Padding to the full width rather than by a fixed count keeps the texts of one length even
    // when a size needs more characters than the usual padding covers (files past 10 TB).
    const size_t from = width > paddedWidth_ ? 0 : paddedItems_;
    // With a width of 8, a new text of 6 characters pads just the new rows, while one of 10 sends
    // from back to 0 and repads the whole list.
    for (size_t i = from; i < items_.size(); ++i)
        items_[i].SizeText = items_[i].SizeText.rightJustified(width, QLatin1Char(' '));
    paddedWidth_ = width;
    paddedItems_ = items_.size();
    // With no rows to pad, from equals the size, and no notice is sent for an empty range.
    if (from < items_.size())
        emit dataChanged(index(static_cast<int>(from), ColSize), index(Count() - 1, ColSize));
}

void FileItemList::AssignSelectionFromView(const std::vector<int>& selectedRows) {
    DeselectAll();
    for (int row : selectedRows) {
        // The Selected test also skips a row listed twice, which would otherwise be counted twice.
        if (row < 0 || row >= Count() || items_[static_cast<size_t>(row)].Selected) continue;
        items_[static_cast<size_t>(row)].Selected = true;
        ++selectedCount_;
    }
}

void FileItemList::Append(std::vector<FileItem> items) {
    // Qt's row range cannot be empty: the last row would come before the first.
    if (items.empty()) return;
    const int first = Count();
    beginInsertRows({}, first, first + static_cast<int>(items.size()) - 1);
    // Must come before the insert, which moves the strings out of items and would leave no
    // location to record.
    for (const FileItem& item : items) Remember(item);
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
    Forget(items_[static_cast<size_t>(index - 1)]);
    items_.erase(items_.begin() + (index - 1));
    // Removing a row inside the padded prefix shortens it by one; otherwise the next unpadded row
    // would pass for padded.
    if (static_cast<size_t>(index - 1) < paddedItems_) --paddedItems_;
    endRemoveRows();
}

void FileItemList::Remove(std::vector<ItemIndex> indexes) {
    std::sort(indexes.begin(), indexes.end());
    // A position given twice must not remove a second row.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // From the back, so the positions still to come stay valid, a whole run of rows at a time.
    auto end = indexes.end();
    // For 2, 3, 4 and 7 the first pass removes row 6 and the second rows 1 to 3. Only items_
    // shrinks, so the iterators into indexes stay valid.
    while (end != indexes.begin()) {
        auto first = end - 1;
        while (first != indexes.begin() && *(first - 1) == *first - 1) --first;
        const int from = *first - 1;
        const int to = *(end - 1) - 1;
        beginRemoveRows({}, from, to);
        for (int row = from; row <= to; ++row) Forget(items_[static_cast<size_t>(row)]);
        items_.erase(items_.begin() + from, items_.begin() + to + 1);
        // Counts the removed rows that were padded: with 5 padded, removing rows 3 to 6 gives 2,
        // leaving 3. Signed arithmetic matters, as a run beyond the prefix gives a negative number
        // that is clamped to 0.
        const size_t removedBefore = static_cast<size_t>(
            std::clamp<qsizetype>(static_cast<qsizetype>(paddedItems_) - from, 0, to - from + 1));
        paddedItems_ -= removedBefore;
        endRemoveRows();
        end = first;
    }
}

void FileItemList::RemoveAll() {
    beginResetModel();
    items_.clear();
    Recount();
    paddedItems_ = 0;
    paddedWidth_ = 0;
    endResetModel();
}

void FileItemList::NotifyRowChanged(ItemIndex index) {
    emit dataChanged(this->index(index - 1, 0), this->index(index - 1, ColumnCount - 1));
}

// Cells of a table have no children, so a valid parent has no rows.
int FileItemList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int FileItemList::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString FileItemList::ColumnTitle(int column) {
    switch (column) {
        case ColRenameName:
            return QStringLiteral("リネーム名");
        case ColTitle:
            return QStringLiteral("タイトル");
        case ColArtist:
            return QStringLiteral("著作権/アーティスト");
        case ColKind:
            return QStringLiteral("種類");
        case ColSize:
            return QStringLiteral("サイズ");
        case ColLocation:
            return QStringLiteral("場所");
        default:
            return {};
    }
}

// Returns a reference into the item, valid only while the item stays in place and unchanged.
static const QString& ColumnText(const FileItem& item, int column) {
    switch (column) {
        case FileItemList::ColRenameName:
            return item.RenameName;
        case FileItemList::ColTitle:
            return item.Title;
        case FileItemList::ColArtist:
            return item.Artist;
        case FileItemList::ColKind:
            return item.Kind;
        case FileItemList::ColSize:
            return item.SizeText;
        default:
            return item.Location;
    }
}

QVariant FileItemList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count()) return {};
    const FileItem& item = items_[static_cast<size_t>(index.row())];
    // The edit role gives the same text, so an in-place editor opens with the current name.
    if (role == Qt::DisplayRole || role == Qt::EditRole) return ColumnText(item, index.column());
    if (role == Qt::CheckStateRole && index.column() == ColRenameName)
        return item.Checked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::UserRole && index.column() == ColRenameName) return item.IconKey;
    return {};
}

bool FileItemList::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != ColRenameName || index.row() >= Count()) return false;
    // Only the check box is written through the model; an edited text is refused here.
    if (role != Qt::CheckStateRole) return false;
    const bool checked = value.toInt() == Qt::Checked;
    // The flag and the count are updated before the signal, so its receivers see the new state.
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
    // The rename name is edited in place, through the list's own end-of-edit rules.
    if (index.column() == ColRenameName) f |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
    return f;
}

void FileItemList::sort(int column, Qt::SortOrder order) {
    // Qt uses column -1 for no sorting; the present order is then kept.
    if (column < 0 || column >= ColumnCount) return;
    // Has to go out before any row moves, so that views can prepare their persistent indexes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Texts compared as texts in the Japanese collation, without regard to letter case; each key is
    // made once per sort, not once per comparison.
    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(items_.size());
    for (const FileItem& item : items_) keys.push_back(collator.sortKey(ColumnText(item, column)));
    std::vector<size_t> permutation(items_.size());
    for (size_t i = 0; i < permutation.size(); ++i) permutation[i] = i;
    // Sorts row numbers, not items, as keys are looked up by old row. Descending swaps the
    // comparison instead of reversing the result, so rows with equal texts keep their order in
    // both directions.
    std::stable_sort(permutation.begin(), permutation.end(), [&](size_t a, size_t b) {
        const int c = keys[a].compare(keys[b]);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    std::vector<FileItem> sorted;
    sorted.reserve(items_.size());
    std::vector<int> newRowOf(items_.size());
    for (size_t to = 0; to < permutation.size(); ++to) {
        sorted.push_back(std::move(items_[permutation[to]]));
        // The inverse of permutation: for 2, 0, 1 the old row 2 comes first, and newRowOf becomes
        // 1, 2, 0.
        newRowOf[permutation[to]] = static_cast<int>(to);
    }
    items_ = std::move(sorted);
    // Padding is positional: after a reorder the next pad looks at every item again.
    paddedItems_ = 0;
    // Views keep their selection and current row on the same items.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(index.isValid() ? this->index(newRowOf[static_cast<size_t>(index.row())], index.column())
                                     : index);
    // The two lists are matched by position, which is why invalid indexes were carried over above
    // instead of being skipped.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace saffrel
