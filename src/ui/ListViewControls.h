// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

#include "filelist/RenameNameBox.h"

class QLineEdit;

namespace saffrel {

// The in-place editor of a rename name in the list. What the user typed goes to the commit callback
// instead of into the model, so the end-of-edit rules decide what the row keeps; Escape cancels
// without a commit, as the view's delegates do.
class RenameNameDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using Commit = std::function<void(int row, const QString& text)>;
    RenameNameDelegate(Commit commit, QObject* parent)
        : QStyledItemDelegate(parent), commit_(std::move(commit)) {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  private:
    Commit commit_;
};

// Local files and folders dragged onto the list: the drop effect is copy when the data holds file
// names, and a drop hands their paths over in the order the data gives them. Remote addresses are
// passed over.
class FileDropFilter : public QObject {
    Q_OBJECT
  public:
    using Dropped = std::function<void(const QStringList& paths)>;
    FileDropFilter(QWidget* target, Dropped dropped);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The local paths of a drop's data.
    static QStringList LocalPaths(const QMimeData* data);

  private:
    Dropped dropped_;
};

// The rename-name box bound to its rules: its text changes, Enter, a click, and the focus coming and
// going run the procedures of the rename-name box on the session.
class NameBoxWatch : public QObject, public NameBox {
    Q_OBJECT
  public:
    NameBoxWatch(QLineEdit* box, Session& session, Reporter& reporter);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // NameBox
    QString Text() const override;
    void SetText(const QString& text) override;
    bool IsEnabled() const override;
    int CaretPosition() const override;
    void SetCaretPosition(int position) override;
    void SelectAll() override;
    void TakeFocus() override;

  private:
    QLineEdit* box_;
    Session& session_;
    Reporter& reporter_;
    bool askingToStay_ = false;
};

}  // namespace saffrel
