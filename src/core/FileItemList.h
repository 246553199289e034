// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <vector>

#include "core/FileItem.h"

namespace saffrel {

// The working set of the program, in display order. The list view of the main window is a view on
// this model; positions (ItemIndex, 1-based) follow the displayed order, so a header sort reorders
// the items here once.
class FileItemList : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { ColRenameName, ColTitle, ColArtist, ColKind, ColSize, ColLocation, ColumnCount };

    explicit FileItemList(QObject* parent = nullptr);

    int Count() const { return static_cast<int>(items_.size()); }
    // Kept as items change, so status refreshes and look-ups cost nothing on large lists.
    int CheckedCount() const { return checkedCount_; }
    bool AnySelected() const { return selectedCount_ > 0; }
    bool ContainsLocation(const QString& location) const { return locations_.contains(location); }
    ItemIndex FirstSelectedIndex() const;
    ItemIndex FirstCheckedIndex() const;

    // index is 1-based, 1 .. Count().
    const FileItem& Item(ItemIndex index) const { return items_[static_cast<size_t>(index - 1)]; }
    // Changes an item and tells the views which row changed.
    template <typename Change>
    void Modify(ItemIndex index, Change&& change) {
        FileItem& item = items_[static_cast<size_t>(index - 1)];
        const Kept kept = Keep(item);
        change(item);
        Update(kept, item);
        NotifyRowChanged(index);
    }
    // Changes every item in one pass and tells the views once (a per-row notice would cost a
    // redraw per row on large lists).
    template <typename Change>
    void ModifyAll(Change&& change) {
        if (items_.empty()) return;
        for (FileItem& item : items_) {
            const Kept kept = Keep(item);
            change(item);
            Update(kept, item);
        }
        emit dataChanged(index(0, 0), index(Count() - 1, ColumnCount - 1));
    }
    void SetRenameName(ItemIndex index, const QString& name);
    void SetChecked(ItemIndex index, bool checked);
    void SetSelected(ItemIndex index, bool selected);
    // Makes index the only selected item, with one notice for the whole selection.
    void SelectOnly(ItemIndex index);
    // Deselects every item (no notice).
    void DeselectAll();
    // Right-aligns every size text to the longest one. Only items added since the last call are
    // padded, unless one of them is longer than the texts before it.
    void PadSizeTexts();
    // The view's selection, taken over after the user changed it (rows are 0-based; no signal).
    void AssignSelectionFromView(const std::vector<int>& selectedRows);

    // Appends many items at once (one insert notification for the whole batch).
    void Append(std::vector<FileItem> items);
    void Append(FileItem item);
    void Remove(ItemIndex index);
    // Removes many items at once, one notice per run of neighbouring rows; indexes in any order.
    void Remove(std::vector<ItemIndex> indexes);
    void RemoveAll();

    const std::vector<FileItem>& Items() const { return items_; }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    static QString ColumnTitle(int column);

  signals:
    // A check box was changed through the view (a click), not by a command.
    void CheckToggledByUser(int index);
    // Selected flags were changed by a command; the view mirrors them.
    void SelectionChangedByCommand();

  private:
    void NotifyRowChanged(ItemIndex index);
    void Forget(const FileItem& item);
    void Remember(const FileItem& item);
    // What the kept counts and the location index know of an item before a change, so that after it
    // only what changed is updated (a check toggled over every item touches no index entry).
    struct Kept {
        bool checked;
        bool selected;
        QString location;
    };
    static Kept Keep(const FileItem& item) { return {item.Checked, item.Selected, item.Location}; }
    void Update(const Kept& before, const FileItem& after);
    void Recount();

    std::vector<FileItem> items_;
    int checkedCount_ = 0;
    int selectedCount_ = 0;
    QHash<QString, int> locations_;  // how many items hold each location
    // Items before this position are padded to paddedWidth_.
    size_t paddedItems_ = 0;
    qsizetype paddedWidth_ = 0;
};

}  // namespace saffrel
