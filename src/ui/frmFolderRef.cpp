// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frmFolderRef.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace saffrel {

namespace {

// Shows the progress of a long operation and passes the user's wish to stop back to it. A timer
// started in the constructor calls Tick, which after a delay places and shows the window, while
// the setters may fill its widgets before that. The button, the close box and Escape all end in
// Cancel, which sets the caller's flag and leaves the window open. Destroying the window runs
// onClosed_.
QIcon PictureFor(ProgressPicture picture, const QStyle* style) {
    switch (picture) {
        case ProgressPicture::FolderSearch: {
            const QIcon themed = QIcon::fromTheme(QStringLiteral("folder-open"));
            return themed.isNull() ? style->standardIcon(QStyle::SP_DirOpenIcon) : themed;
        }
        case ProgressPicture::BatchEdit: {
            const QIcon themed = QIcon::fromTheme(QStringLiteral("document-edit"));
            return themed.isNull() ? style->standardIcon(QStyle::SP_FileDialogDetailedView) : themed;
        }
    }
    // Reached only by a value outside the cases above, since both of them return.
    return style->standardIcon(QStyle::SP_FileIcon);
}

}  // namespace

// The flag is kept by reference, so the caller's variable must outlive the window.
frmFolderRef::frmFolderRef(bool& cancelRequested, QWidget* owner, std::function<void()> onClosed,
                           Placement placement)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      cancelRequested_(cancelRequested),
      onClosed_(std::move(onClosed)),
      placement_(std::move(placement)) {
    setObjectName(QStringLiteral("frmFolderRef"));
    setModal(false);
    setWindowTitle(QStringLiteral("対象ファイルを探しています..."));

    // 1440 twips make an inch: 96 dpi gives 15 twips per pixel, 144 dpi gives 10. The inner max
    // prevents a division by zero, the outer one a zero divisor in px.
    const int tpp = std::max(1, 1440 / std::max(1, logicalDpiX()));
    const auto px = [tpp](int twips) { return twips / tpp; };

    picImage = new QLabel(this);
    picImage->setObjectName(QStringLiteral("picImage"));
    picImage->setGeometry(px(240), px(240), px(480), px(480));
    picImage->setScaledContents(true);

    lblPath = new QLabel(this);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblPath->setGeometry(px(1080), px(360), px(4260), px(255));
    lblPath->setTextFormat(Qt::PlainText);

    pbrFolderRef = new QProgressBar(this);
    pbrFolderRef->setObjectName(QStringLiteral("pbrFolderRef"));
    pbrFolderRef->setAccessibleName(QStringLiteral("進行状況"));
    pbrFolderRef->setGeometry(px(1080), px(750), px(3120), px(315));
    pbrFolderRef->setTextVisible(false);
    pbrFolderRef->setRange(0, 100);
    pbrFolderRef->setValue(0);

    cmdCancel = new QPushButton(QStringLiteral("中止"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(px(4260), px(720), px(1215), px(375));
    connect(cmdCancel, &QPushButton::clicked, this, &frmFolderRef::Cancel);

    setFixedSize(px(5640), px(1320));

    timShowTimer = new QTimer(this);
    timShowTimer->setObjectName(QStringLiteral("timShowTimer"));
    timShowTimer->setInterval(kTickIntervalMs);
    connect(timShowTimer, &QTimer::timeout, this, &frmFolderRef::Tick);
    // Ticks arrive only while events are processed; an operation that never lets the event loop
    // run would keep the window hidden.
    timShowTimer->start();
}

// The callback runs while the child widgets still exist, because QWidget deletes them after this
// body.
frmFolderRef::~frmFolderRef() {
    timShowTimer->stop();
    if (onClosed_) onClosed_();
}

// The first eight calls only count; the ninth finds ticks_ at 8 and shows the window, about 450 ms
// after the start. Once the timer is stopped, further calls count on but do not show it again.
void frmFolderRef::Tick() {
    if (ticks_ >= kTicksBeforeShowing && timShowTimer->isActive()) {
        timShowTimer->stop();
        // Placed when it shows, not when it was made: the owner may have moved in between.
        if (placement_) move(placement_(frameGeometry().size()));
        show();
        return;
    }
    ++ticks_;
}

// Nothing here resets the flag, so repeated requests have the same effect as one.
void frmFolderRef::Cancel() { cancelRequested_ = true; }

void frmFolderRef::closeEvent(QCloseEvent* event) {
    Cancel();
    // An accepted close event would hide the window while the operation goes on.
    event->ignore();
}

// Escape reaches a QDialog through reject; the base version is not called because it would hide
// the window.
void frmFolderRef::reject() { Cancel(); }

void frmFolderRef::SetCaption(const QString& caption) { setWindowTitle(caption); }

void frmFolderRef::SetPathText(const QString& path) { lblPath->setText(path); }

// A negative maximum becomes 0, and a range of 0 to 0 makes QProgressBar show a busy indicator
// instead of a share.
void frmFolderRef::SetRange(int maximum) { pbrFolderRef->setRange(0, std::max(0, maximum)); }

// The value is limited by the range in force, so SetRange belongs before it: with a maximum of
// 100, a value of 250 is stored as 100 and is not raised by a later, larger range.
void frmFolderRef::SetValue(int value) {
    pbrFolderRef->setValue(std::clamp(value, 0, pbrFolderRef->maximum()));
}

void frmFolderRef::SetPicture(ProgressPicture picture) {
    picImage->setPixmap(PictureFor(picture, style()).pixmap(picImage->size()));
}

}  // namespace saffrel
