// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frmModify.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "core/MessageTexts.h"
#include "core/basFileControl.h"

namespace saffrel {

namespace {

qint16 Flag(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// The twips of the layout were measured for a smaller system font; a caption that would be clipped
// at today's font gets the room it needs, growing to the right and evenly up and down, so that its
// row still lines up with its neighbours. Room for the access key's underline counts too.
void FitToCaption(QWidget* control) {
    QRect geometry = control->geometry();
    const int width = control->sizeHint().width();
    if (geometry.width() < width) geometry.setWidth(width);
    const int height = control->fontMetrics().height() + 2;
    if (geometry.height() < height) {
        geometry.moveTop(geometry.top() - (height - geometry.height()) / 2);
        geometry.setHeight(height);
    }
    control->setGeometry(geometry);
}

// The frame's caption is drawn above its line here, not across it, which takes more room at the top
// than the layout allows for; the controls of a frame move down as far as needed and as far as the
// frame has room below them.
void KeepBelowCaption(QGroupBox* frame) {
    frame->ensurePolished();
    const QList<QWidget*> children = frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (children.isEmpty()) return;
    int top = children.front()->y();
    int bottom = children.front()->geometry().bottom();
    for (const QWidget* child : children) {
        top = std::min(top, child->y());
        bottom = std::max(bottom, child->geometry().bottom());
    }
    const QRect inside = frame->contentsRect();
    const int shift = std::min(inside.top() - top, inside.bottom() - bottom);
    if (shift <= 0) return;
    for (QWidget* child : children) child->move(child->x(), child->y() + shift);
}

// The dialog's twips place its many captions close together for the font of a standard desktop
// (9 points); a larger font would pile them onto each other. The whole layout grows with the font
// instead, as a dialog laid out in dialog units does, keeping every proportion of the design.
double FontScale(const QFont& font) {
    QFont standard = font;
    standard.setPointSizeF(9.0);
    const int designed = QFontMetrics(standard).height();
    const int now = QFontMetrics(font).height();
    return designed > 0 && now > designed ? static_cast<double>(now) / designed : 1.0;
}

}  // namespace

void ShowEntryState(QLineEdit* box, bool enabled) {
    box->setEnabled(enabled);
    const QPalette system = QApplication::palette(box);
    QPalette palette = box->palette();
    // One colour for every group, so the disabled box is drawn in exactly these colours.
    palette.setColor(QPalette::Base, enabled ? system.color(QPalette::Active, QPalette::Base)
                                             : system.color(QPalette::Active, QPalette::Button));
    palette.setColor(QPalette::Text, enabled ? system.color(QPalette::Active, QPalette::ButtonText)
                                             : system.color(QPalette::Disabled, QPalette::Text));
    box->setPalette(palette);
}

frmModify::frmModify(ModifyDialogPort port, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), port_(std::move(port)) {
    if (!(port_.ownerTwipsPerPixel > 0.0)) port_.ownerTwipsPerPixel = 15.0;
    fontScale_ = FontScale(font());
    setObjectName(QStringLiteral("frmModify"));
    setModal(false);
    setWindowTitle(QStringLiteral("リネーム名を編集 - 設定"));
    // A dialog of a window that stays on top would otherwise vanish behind it.
    setWindowFlag(Qt::WindowStaysOnTopHint, port_.ownerOnTop);
    BuildControls();
    setFixedSize(Px(6495), Px(6285));
    ShowSettings();
}

frmModify::~frmModify() = default;

frmModify* frmModify::Open(ModifyDialogPort port, QWidget* owner) {
    auto* dialog = new frmModify(std::move(port), owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

int frmModify::Px(int twips) const {
    return static_cast<int>(std::lround(static_cast<double>(twips) * fontScale_ / port_.ownerTwipsPerPixel));
}

QRect frmModify::Px(int left, int top, int width, int height) const {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

void frmModify::BuildControls() {
    const auto name = [](QWidget* w, const char* objectName) {
        w->setObjectName(QString::fromLatin1(objectName));
    };
    const auto groupBox = [&](QWidget* parent, const char* objectName, const QString& title, QRect geometry) {
        auto* box = new QGroupBox(title, parent);
        name(box, objectName);
        box->setGeometry(geometry);
        return box;
    };
    const auto checkBox = [&](QWidget* parent, const char* objectName, const QString& text, QRect geometry) {
        auto* box = new QCheckBox(text, parent);
        name(box, objectName);
        box->setGeometry(geometry);
        return box;
    };
    const auto lineEdit = [&](QWidget* parent, const QString& objectName, QRect geometry) {
        auto* box = new QLineEdit(parent);
        box->setObjectName(objectName);
        box->setGeometry(geometry);
        return box;
    };

    Frame1 = groupBox(this, "Frame1", QStringLiteral("不正文字の置換"), Px(120, 180, 6255, 855));
    chkInjustice = checkBox(Frame1, "chkInjustice", QStringLiteral("不正な文字はすべて置換する(&I)"),
                            Px(240, 360, 3135, 255));
    txtRevice = lineEdit(Frame1, QStringLiteral("txtRevice"), Px(3420, 360, 2535, 270));
    txtRevice->setAccessibleName(QStringLiteral("不正な文字を置換する文字列"));

    Frame2 = groupBox(this, "Frame2", QStringLiteral("任意文字列の置換"), Px(120, 1140, 6255, 3315));
    Frame5 = groupBox(Frame2, "Frame5", QStringLiteral("検索方法"), Px(240, 300, 5835, 735));
    optFindCtrl_No = new QRadioButton(QStringLiteral("通常検索(&N)"), Frame5);
    name(optFindCtrl_No, "optFindCtrl_No");
    optFindCtrl_No->setGeometry(Px(180, 300, 1335, 255));
    optFindCtrl_S = new QRadioButton(QStringLiteral("正規表現で検索(&S)"), Frame5);
    name(optFindCtrl_S, "optFindCtrl_S");
    optFindCtrl_S->setGeometry(Px(1560, 337, 1815, 180));
    chkIgnoreCase =
        checkBox(Frame5, "chkIgnoreCase", QStringLiteral("大文字小文字を無視(&C)"), Px(3540, 330, 2175, 195));

    Frame4 = groupBox(Frame2, "Frame4", QString(), Px(120, 1020, 6075, 2175));
    Label2 = new QLabel(QStringLiteral("検索する文字列"), Frame4);
    name(Label2, "Label2");
    Label2->setGeometry(Px(480, 120, 1755, 240));
    Label3 = new QLabel(QStringLiteral("置換する文字列"), Frame4);
    name(Label3, "Label3");
    Label3->setGeometry(Px(3360, 120, 1755, 240));
    for (int i = 0; i < kRows; ++i) {
        const int top = 360 + 360 * i;
        const QString index = QString::number(i);
        chkReplace[i] = new QCheckBox(Frame4);
        chkReplace[i]->setObjectName(QStringLiteral("chkReplace_") + index);
        chkReplace[i]->setGeometry(Px(120, top, 255, 255));
        txtObject[i] = lineEdit(Frame4, QStringLiteral("txtObject_") + index, Px(420, top, 2595, 270));
        lblRight[i] = new QLabel(QStringLiteral("→"), Frame4);
        lblRight[i]->setObjectName(QStringLiteral("lblRight_") + index);
        lblRight[i]->setGeometry(Px(3060, top + 15, 255, 255));
        txtReplace[i] = lineEdit(Frame4, QStringLiteral("txtReplace_") + index, Px(3300, top, 2595, 270));
        // The row's boxes stand under the two column captions; a screen reader hears those and
        // the row's number.
        const QString row = QString::number(i + 1);
        chkReplace[i]->setAccessibleName(QStringLiteral("置換 ") + row);
        txtObject[i]->setAccessibleName(Label2->text() + QLatin1Char(' ') + row);
        txtReplace[i]->setAccessibleName(Label3->text() + QLatin1Char(' ') + row);
        txtObject[i]->installEventFilter(this);
        txtReplace[i]->installEventFilter(this);
        connect(chkReplace[i], &QCheckBox::toggled, this, [this, i](bool on) {
            ShowEntryState(txtObject[i], on);
            ShowEntryState(txtReplace[i], on);
        });
    }
    connect(chkInjustice, &QCheckBox::toggled, this, [this](bool on) { ShowEntryState(txtRevice, on); });

    Frame3 = groupBox(this, "Frame3", QStringLiteral("文字の変換"), Px(120, 4560, 6255, 1155));
    chkNarrow =
        checkBox(Frame3, "chkNarrow", QStringLiteral("全角を半角へ変換(&N)"), Px(240, 240, 2655, 255));
    chkWide = checkBox(Frame3, "chkWide", QStringLiteral("半角を全角へ変換(&W)"), Px(240, 480, 2715, 255));
    chkUpper =
        checkBox(Frame3, "chkUpper", QStringLiteral("小文字を大文字へ変換(&U)"), Px(3120, 240, 3015, 255));
    chkLower =
        checkBox(Frame3, "chkLower", QStringLiteral("大文字を小文字へ変換(&L)"), Px(3120, 480, 3015, 255));
    chkProper = checkBox(Frame3, "chkProper", QStringLiteral("文字の先頭を大文字へ変換(&P)"),
                         Px(3120, 720, 3015, 255));

    chkNonUnload =
        checkBox(this, "chkNonUnload", QStringLiteral("実行後も閉じない(&O)"), Px(360, 5910, 2355, 195));

    cmdOK = new QPushButton(this);
    name(cmdOK, "cmdOK");
    cmdOK->setGeometry(Px(3060, 5820, 1575, 375));
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    name(cmdCancel, "cmdCancel");
    cmdCancel->setGeometry(Px(4740, 5820, 1575, 375));
    for (QWidget* control : std::initializer_list<QWidget*>{chkInjustice, optFindCtrl_No, optFindCtrl_S,
                                                            chkIgnoreCase, Label2, Label3, chkNarrow, chkWide,
                                                            chkUpper, chkLower, chkProper, chkNonUnload})
        FitToCaption(control);
    for (QGroupBox* frame : {Frame1, Frame2, Frame5, Frame3}) KeepBelowCaption(frame);
    connect(cmdOK, &QPushButton::clicked, this, &frmModify::OK);
    connect(cmdCancel, &QPushButton::clicked, this, &frmModify::Cancel);
}

void frmModify::ShowSettings() {
    const Settings& s = port_.settings;
    for (int i = 0; i < kRows; ++i) {
        const ReplacePair& pair = s.Replace[static_cast<size_t>(i)];
        txtObject[i]->setText(pair.ReplaceObject);
        txtReplace[i]->setText(pair.ReplaceRepace);
        chkReplace[i]->setChecked(pair.ReplaceFlag == 1);
        ShowEntryState(txtObject[i], chkReplace[i]->isChecked());
        ShowEntryState(txtReplace[i], chkReplace[i]->isChecked());
    }
    chkInjustice->setChecked(s.ReviceFlag == 1);
    txtRevice->setText(s.ReviceText);
    ShowEntryState(txtRevice, chkInjustice->isChecked());

    chkLower->setChecked(s.Lower == 1);
    chkNarrow->setChecked(s.Narrow == 1);
    chkProper->setChecked(s.Proper == 1);
    chkUpper->setChecked(s.Upper == 1);
    chkWide->setChecked(s.Wide == 1);

    if (port_.regexAvailable) {
        (s.FindCtrl != 0 ? optFindCtrl_S : optFindCtrl_No)->setChecked(true);
    } else {
        optFindCtrl_No->setChecked(true);
        optFindCtrl_S->setEnabled(false);
    }
    chkIgnoreCase->setChecked(s.IgnoreCase == 1);

    // The keep-open box starts unchecked at every opening, whatever was stored last time.
    chkNonUnload->setChecked(false);
    if (port_.settingsOnly) {
        cmdOK->setText(QStringLiteral("OK"));
        chkNonUnload->hide();
    } else {
        cmdOK->setText(QStringLiteral("実行"));
        chkNonUnload->show();
    }
}

void frmModify::Refuse(QLineEdit* box, int position, WindowNotice notice) {
    // A disabled box cannot take the focus; the message then stands without moving it.
    if (box->isEnabled()) box->setFocus(Qt::OtherFocusReason);
    if (position > 0) box->setSelection(position - 1, 1);
    // The box is this dialog's: owned by the disabled main window, it would leave the keyboard
    // nowhere once it closed.
    ShowMessage(port_.ui, NoticeMessage(notice), this);
}

bool frmModify::EntriesAccepted() {
    for (int i = 0; i < kRows; ++i) {
        if (chkReplace[i]->isChecked() && txtObject[i]->text().isEmpty()) {
            Refuse(txtObject[i], 0, WindowNotice::EmptySearchText);
            return false;
        }
        // Checked or not: a stored replacement must never bring an invalid character into a name.
        if (const int bad = FirstInvalidChar(txtReplace[i]->text()); bad != 0) {
            Refuse(txtReplace[i], bad, WindowNotice::InvalidReplacement);
            return false;
        }
    }
    // The same goes for the text that replaces invalid characters, which would otherwise put back
    // what it is meant to remove.
    if (const int bad = FirstInvalidChar(txtRevice->text()); bad != 0) {
        Refuse(txtRevice, bad, WindowNotice::InvalidReplacement);
        return false;
    }
    return true;
}

void frmModify::StoreSettings() {
    Settings& s = port_.settings;
    for (int i = 0; i < kRows; ++i) {
        ReplacePair& pair = s.Replace[static_cast<size_t>(i)];
        pair.ReplaceObject = txtObject[i]->text();
        pair.ReplaceRepace = txtReplace[i]->text();
        pair.ReplaceFlag = Flag(chkReplace[i]);
    }
    s.ReviceFlag = Flag(chkInjustice);
    s.ReviceText = txtRevice->text();
    s.Lower = Flag(chkLower);
    s.Narrow = Flag(chkNarrow);
    s.Proper = Flag(chkProper);
    s.Upper = Flag(chkUpper);
    s.Wide = Flag(chkWide);
    s.FindCtrl = optFindCtrl_No->isChecked() ? 0 : 1;
    s.IgnoreCase = Flag(chkIgnoreCase);
    s.NonUnload = Flag(chkNonUnload);
}

void frmModify::SetOwnerBusy(bool busy) {
    ownerBusy_ = busy;
    ShowHeldState();
}

void frmModify::ShowHeldState() { setEnabled(!Held()); }

void frmModify::OK() {
    if (Held() || closed_) return;
    if (!EntriesAccepted()) return;
    StoreSettings();

    const bool run = !port_.settingsOnly;
    const bool modifyAll = port_.modifyAllItems;
    // Copied first: closing may hand the dialog over for deletion.
    const std::function<void(bool)> runBatch = port_.runBatch;
    if (port_.settings.NonUnload == 0) accept();
    if (!run || !runBatch) return;
    if (closed_) {
        runBatch(modifyAll);
        return;
    }

    // A dialog that stays open must not start a second run, nor change the rules, while the batch
    // reads them.
    QPointer<frmModify> self(this);
    running_ = true;
    ShowHeldState();
    runBatch(modifyAll);
    if (!self) return;
    running_ = false;
    ShowHeldState();
}

void frmModify::Cancel() { reject(); }

void frmModify::done(int result) {
    // Closing gives the opener its input back, which must wait for whatever holds the dialog.
    if (Held()) return;
    QDialog::done(result);
    if (closed_) return;
    closed_ = true;
    if (port_.onClosed) port_.onClosed();
}

void frmModify::closeEvent(QCloseEvent* event) {
    if (Held()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmModify::keyPressEvent(QKeyEvent* event) {
    // Enter in an entry box does not run the batch; a focused button still takes it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmModify::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Coming back from another window or a pop-up menu is not moving into the box.
        if (box && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (reason == Qt::MouseFocusReason) {
                // The click that gave the focus would place the caret afterwards and undo the selection.
                QTimer::singleShot(0, box, &QLineEdit::selectAll);
            } else {
                box->selectAll();
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace saffrel
