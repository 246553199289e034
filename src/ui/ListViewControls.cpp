// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListViewControls.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

namespace saffrel {

void RenameNameDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) commit_(index.row(), line->text());
}

FileDropFilter::FileDropFilter(QWidget* target, Dropped dropped)
    : QObject(target), dropped_(std::move(dropped)) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

QStringList FileDropFilter::LocalPaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (LocalPaths(drag->mimeData()).isEmpty()) {
                drag->ignore();
            } else {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList paths = LocalPaths(drop->mimeData());
            if (paths.isEmpty()) return true;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The loads show windows of their own; the drag ends first.
            QTimer::singleShot(0, this, [this, paths] { dropped_(paths); });
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

NameBoxWatch::NameBoxWatch(QLineEdit* box, Session& session, Reporter& reporter)
    : QObject(box), box_(box), session_(session), reporter_(reporter) {
    // The program's own changes of the text run the rules too, so they hang on every change.
    connect(box_, &QLineEdit::textChanged, this,
            [this] { OnNameBoxTextChanged(session_, *this, reporter_); });
    box_->installEventFilter(this);
}

namespace {

bool IsMoveBetweenControls(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

bool NameBoxWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) return OnNameBoxEnter(session_, *this);
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                OnNameBoxClicked(session_, *this);
            break;
        case QEvent::FocusIn:
            // Coming back from another window or from the box's own context menu is no move into the
            // box: selecting then would let the next key replace the whole name, which automatic
            // apply mode gives to the file at once. The selection waits until a click that brought
            // the focus has placed the caret.
            if (IsMoveBetweenControls(static_cast<QFocusEvent*>(event)->reason()))
                QTimer::singleShot(0, box_, [this] { box_->selectAll(); });
            break;
        case QEvent::FocusOut: {
            // Only a move to another control of the program is leaving the box: not the window losing
            // the focus, nor the box's own context menu, nor the message this rule itself shows.
            if (!IsMoveBetweenControls(static_cast<QFocusEvent*>(event)->reason()) || askingToStay_) break;
            QTimer::singleShot(0, this, [this] {
                askingToStay_ = true;
                OnNameBoxFocusLeaving(session_, *this, reporter_);
                askingToStay_ = false;
            });
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

QString NameBoxWatch::Text() const { return box_->text(); }
void NameBoxWatch::SetText(const QString& text) { box_->setText(text); }
bool NameBoxWatch::IsEnabled() const { return box_->isEnabled(); }
int NameBoxWatch::CaretPosition() const { return box_->cursorPosition(); }
void NameBoxWatch::SetCaretPosition(int position) { box_->setCursorPosition(position); }
void NameBoxWatch::SelectAll() { box_->selectAll(); }
void NameBoxWatch::TakeFocus() { box_->setFocus(Qt::OtherFocusReason); }

}  // namespace saffrel
