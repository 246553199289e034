// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frmMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/basFileControl.h"
#include "settings/SettingsStore.h"
#include "ui/FileInfoFrame.h"
#include "ui/FileListView.h"
#include "ui/ListViewControls.h"
#include "ui/MainLayout.h"
#include "ui/MainStatusBar.h"
#include "ui/OuterSizeKeeper.h"
#include "ui/PictureCheckBox.h"
#include "ui/PlayerPanel.h"
#include "ui/ProgramIcons.h"
#include "ui/frmModify.h"

namespace saffrel {

namespace {

constexpr int kToolbarHeightTwips = 600;

// A width the settings can hold; no widget is that wide, so the limit is never met in practice.
int TwipsAsInt(qint64 twips) {
    return static_cast<int>(std::clamp<qint64>(twips, 0, std::numeric_limits<int>::max()));
}

}  // namespace

frmMain::frmMain(Session& session, QtInteraction& ui, QWidget* parent)
    : QMainWindow(parent), session_(session), ui_(ui), reporter_(ui), placement_(TwipsPerPixel()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Saffrel"));
    ui_.SetOwner(this);
    BuildControls();
    BuildStatusBar();
    session_.view = MainView{StatusBar, fraFileInfo, this, this, this};
    BuildToolbar();
    BuildMenus();
    // The menu bar's own button for the menus a narrow window has no room for.
    if (auto* more = menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button")))
        more->setAccessibleName(QStringLiteral("その他のメニュー"));
    ConnectNameBox();
    // The built-in client size the window was designed with; start-up replaces it from the settings.
    resize(Px(kDesignClientWidthTwips), Px(kDesignClientHeightTwips) + menuBar()->sizeHint().height());
    LayOut();
}

frmMain::~frmMain() = default;

int frmMain::TwipsPerPixel() const {
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    return std::max(1, static_cast<int>(std::lround(1440.0 / dpi)));
}

int frmMain::Px(int twips) const { return TwipsToPx(twips, TwipsPerPixel()); }

QRect frmMain::Px(const QRect& twips) const { return TwipsToPx(twips, TwipsPerPixel()); }

void frmMain::BuildControls() {
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    fraFileInfo = new FileInfoFrame(
        TwipsPerPixel(), [this] { return OuterWidthTwips(); }, client);
    lvwFiles = new FileListView(
        session_, reporter_, [this](const QString& name) { fraFileInfo->RenameNameBox()->setText(name); },
        client);
    const WindowSettings builtIn;
    SetColumnWidthsTwips(builtIn.ColWidth);
    SetOpenDialogSizeTwips(builtIn.OpenDialogWidth, builtIn.OpenDialogHeight);

    // The loading overlay stands above the window's contents, not among them: the contents are
    // disabled while it shows, and its caption must not be greyed with them.
    overlay = new QWidget(this);
    overlay->setObjectName(QStringLiteral("overlay"));
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblNowloading = new QLabel(overlay);
    lblNowloading->setObjectName(QStringLiteral("lblNowloading"));
    lblNowloading->setAutoFillBackground(true);
    lblNowloading->setBackgroundRole(QPalette::Base);
    lblNowloading->setFrameShape(QFrame::StyledPanel);
    picNowLoding = new QLabel(overlay);
    picNowLoding->setObjectName(QStringLiteral("picNowLoding"));
    picNowLoding->setPixmap(
        IconAtSize(QStringLiteral("folder-open"), style()->standardIcon(QStyle::SP_DialogOpenButton), 32)
            .pixmap(32, 32));
    lblPicNowLoding = new QLabel(QStringLiteral("フォルダ内を検索中です..."), overlay);
    lblPicNowLoding->setObjectName(QStringLiteral("lblPicNowLoding"));
    lblPicNowLoding->setBackgroundRole(QPalette::Base);
    SetOverlayShown(false);

    fraMusicPlayer = new QFrame(client);
    fraMusicPlayer->setObjectName(QStringLiteral("fraMusicPlayer"));
    fraMusicPlayer->setFrameShape(QFrame::StyledPanel);
    lblTime = new QLabel(QStringLiteral("00:00 / 00:00"), fraMusicPlayer);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->move(Px(240), Px(285));
    // The time label is as wide as its text at the user's font; the slider starts after it.
    lblTime->adjustSize();
    timeLabelGrowthTwips_ = std::max(0, lblTime->width() + Px(240) + Px(60) - Px(1680)) * TwipsPerPixel();
    sldPosition = new QSlider(Qt::Horizontal, fraMusicPlayer);
    sldPosition->setObjectName(QStringLiteral("sldPosition"));
    sldPosition->setAccessibleName(QStringLiteral("再生位置"));
    sldPosition->setGeometry(Px(QRect(1680, 240, 3000, 375)));
    cmdPlay = new QPushButton(fraMusicPlayer);
    cmdPlay->setObjectName(QStringLiteral("cmdPlay"));
    cmdPlay->setIcon(PlayerPictureIcon(PlayerPicture::Play, style()));
    cmdStop = new QPushButton(fraMusicPlayer);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setIcon(PlayerPictureIcon(PlayerPicture::Stop, style()));
    chkRepeat = new PictureCheckBox(fraMusicPlayer);
    chkRepeat->setObjectName(QStringLiteral("chkRepeat"));
    chkRepeat->setIcon(QIcon::fromTheme(QStringLiteral("media-playlist-repeat"),
                                        style()->standardIcon(QStyle::SP_BrowserReload)));
    const std::array<std::pair<QWidget*, QString>, 3> pictureButtons = {
        {{cmdPlay, QStringLiteral("再生")},
         {cmdStop, QStringLiteral("停止")},
         {chkRepeat, QStringLiteral("リピート")}}};
    for (const auto& [button, name] : pictureButtons) {
        button->resize(Px(375), Px(375));
        // Picture-only buttons say what they do to the pointer and to a screen reader alike.
        button->setToolTip(name);
        button->setAccessibleName(name);
    }
}

void frmMain::BuildStatusBar() {
    StatusBar = new MainStatusBar(TwipsPerPixel(), client);
    connect(StatusBar, &MainStatusBar::panelDoubleClicked, this, &frmMain::OnPanelDoubleClicked);
}

void frmMain::ConnectNameBox() {
    QLineEdit* box = fraFileInfo->RenameNameBox();
    nameBox_ = new NameBoxWatch(box, session_, reporter_);
    // After the box's own watch, so this filter sees the keys first.
    box->installEventFilter(this);
}

void frmMain::LayOut() {
    if (isMinimized() || !client) return;
    const int tpp = TwipsPerPixel();
    const int w = client->width() * tpp;
    const int h = client->height() * tpp;
    MainLayoutInput in;
    in.clientWidth = w;
    in.clientHeight = h;
    in.outerHeight = OuterGeometryTwips().height();
    in.captionLabelWidth = lblPicNowLoding->sizeHint().width() * tpp;
    in.twipsPerPixel = tpp;
    in.detailGrowth = fraFileInfo->ExtraHeight() * tpp;
    in.statusGrowth = StatusBar->ExtraHeight() * tpp;
    in.timeLabelGrowth = timeLabelGrowthTwips_;
    const MainLayoutResult r = ComputeMainLayout(in);

    overlay->setGeometry(client->geometry());
    Toolbar->setGeometry(0, 0, client->width(), Px(kToolbarHeightTwips));
    StatusBar->setGeometry(0, client->height() - StatusBar->DesignedHeight(), client->width(),
                           StatusBar->DesignedHeight());
    StatusBar->FitPanels(client->width());
    fraFileInfo->setGeometry(Px(r.fraFileInfo));
    fraFileInfo->SetBoxWidth(Px(r.textBoxWidth));
    lvwFiles->setGeometry(Px(r.lvwFiles));
    lblNowloading->setGeometry(Px(r.lblNowloading));
    // The picture's top is measured from the window's outer edge; the client starts below the menu bar.
    const int clientTopInOuter = OuterGeometryTwips().height() - h;
    picNowLoding->setGeometry(Px(r.picNowLoding.x()), Px(r.picNowLoding.y() - clientTopInOuter), 32, 32);
    lblPicNowLoding->move(Px(r.lblPicNowLoding.x()), Px(r.lblPicNowLoding.y() - clientTopInOuter));
    lblPicNowLoding->adjustSize();
    fraMusicPlayer->setGeometry(Px(r.fraMusicPlayer));
    cmdPlay->move(Px(r.cmdPlayLeft), Px(240));
    cmdStop->move(Px(r.cmdStopLeft), Px(240));
    chkRepeat->move(Px(r.chkRepeatLeft), Px(240));
    sldPosition->setGeometry(Px(r.sldPositionLeft), sldPosition->y(), Px(r.sldPositionWidth),
                             sldPosition->height());
    ShowFirstSelected();
}

void frmMain::ShowFirstSelected() {
    const ItemIndex first = session_.list.FirstSelectedIndex();
    if (session_.list.Count() == 0 || first == 0) return;
    fraFileInfo->ShowLocation(
        ShortenPath(session_.list.Item(first).Location, FileNameBoxMaxChars(OuterWidthTwips())));
}

QRect frmMain::OuterGeometryTwips() const { return placement_.ToTwips(frameGeometry()); }

void frmMain::SetOuterTopTwips(int top) {
    placement_.RequestTop(top);
    move(frameGeometry().x(), placement_.Px(top));
}

void frmMain::SetOuterLeftTwips(int left) {
    placement_.RequestLeft(left);
    move(placement_.Px(left), frameGeometry().y());
}

void frmMain::SetOuterSizeTwips(int width, int height) {
    resize(placement_.RequestSize(width, height, WindowFrameMargins(*this)));
}

void frmMain::KeepOuterSizeThroughFraming() {
    if (!isVisible() || isMinimized() || isMaximized() || isFullScreen()) return;
    if (const std::optional<QSize> client = placement_.Reframe(WindowFrameMargins(*this), size()))
        resize(*client);
}

std::array<int, 6> frmMain::ColumnWidthsTwips() const {
    std::array<int, 6> widths{};
    for (size_t c = 0; c < widths.size(); ++c)
        widths[c] =
            TwipsAsInt(columnWidths_[c].Twips(lvwFiles->columnWidth(static_cast<int>(c)), TwipsPerPixel()));
    return widths;
}

void frmMain::SetColumnWidthsTwips(const std::array<int, 6>& widths) {
    for (size_t c = 0; c < widths.size(); ++c) {
        columnWidths_[c].Request(widths[c]);
        lvwFiles->setColumnWidth(static_cast<int>(c), Px(widths[c]));
    }
}

bool frmMain::IsFront() const { return mnuFront && mnuFront->isChecked(); }

void frmMain::SetTopmost(bool on) {
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (flags == windowFlags()) return;
    QWindow* native = windowHandle();
    if (!native) {
        setWindowFlags(flags);
        return;
    }
    // A widget's new flags re-create its native window, which a window manager then unframes and
    // frames anew, and places where it likes. The stacking state of the window that exists is
    // changed instead, in place, and the widget told what its window now is.
    overrideWindowFlags(flags);
    native->setFlags(flags);
}

void frmMain::SetFront(bool on) {
    mnuFront->setChecked(on);
    SetTopmost(on);
}

qint16 frmMain::RepeatState() const {
    const Qt::CheckState state = chkRepeat->checkState();
    return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}

void frmMain::SetRepeatState(qint16 state) {
    chkRepeat->setTristate(state == 2);
    chkRepeat->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void frmMain::ToggleFront() {
    const bool on = !mnuFront->isChecked();
    SetTopmost(on);
    mnuFront->setChecked(on);
}

QString frmMain::PanelText(int panel) const { return StatusBar->PanelText(panel); }

void frmMain::SetPanelText(int panel, const QString& text) { StatusBar->SetPanelText(panel, text); }

int frmMain::OuterWidthTwips() const { return OuterGeometryTwips().width(); }

bool frmMain::IsMainEnabled() const { return client->isEnabled(); }

void frmMain::SetMainEnabled(bool enabled) {
    const bool wasEnabled = client->isEnabled();
    // Disabling the QMainWindow itself would disable the windows it owns, the progress window's
    // cancel button among them; its parts are disabled instead.
    if (!enabled && wasEnabled && focusWidget()) focusBeforeDisabling_ = focusWidget();
    menuBar()->setEnabled(enabled);
    client->setEnabled(enabled);
    // A disabled control loses the keyboard; it comes back to it when the contents take input again.
    if (enabled && focusBeforeDisabling_ && (!focusWidget() || !focusWidget()->isEnabled()) &&
        focusBeforeDisabling_->isVisible() && focusBeforeDisabling_->isEnabled())
        focusBeforeDisabling_->setFocus();
    if (enabled) focusBeforeDisabling_.clear();
    // A modify dialog kept open after its run takes input beside the window, so it is held with the
    // window's parts, or its run would start inside the operation that disabled them. The window
    // disabled for the dialog's own opening leaves it free.
    if (modifyDialog_ && enabled != wasEnabled) modifyDialog_->SetOwnerBusy(!enabled);
}

void frmMain::SetListShown(bool shown) {
    lvwFiles->setVisible(shown);
    // The list hidden during a load took the keyboard with it; it gets it back unless another
    // control has it.
    const QWidget* focused = focusWidget();
    if (shown && client->isEnabled() && (!focused || !focused->isEnabled() || !focused->isVisible()))
        lvwFiles->setFocus();
}

void frmMain::SetOverlayShown(bool shown) {
    // The caption, its picture and its label live in the overlay and show with it.
    overlay->setVisible(shown);
    if (shown) overlay->raise();
}

void frmMain::SetOverlayCaption(const QString& caption) {
    lblPicNowLoding->setText(caption);
    lblPicNowLoding->adjustSize();
}

QString frmMain::BrowseForFolder(const QString& title, const QString& initialFolder) {
    return QFileDialog::getExistingDirectory(this, title, initialFolder, QFileDialog::ShowDirsOnly);
}

QString frmMain::ChooseFileToOpen(const QString& title, const std::vector<FileFilter>& filters,
                                  const QString& initialPath) {
    // Qt splits a filter's patterns on spaces and would show them after each text; the details are
    // hidden so the user reads exactly the display texts, and the patterns are given in Qt's form.
    QStringList nameFilters;
    for (const FileFilter& filter : filters)
        nameFilters << filter.display + QStringLiteral(" (") +
                           QString(filter.patterns).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                           QLatin1Char(')');
    QFileDialog dialog(this, title, initialPath);
    dialog.setObjectName(QStringLiteral("dlgOpenFile"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(nameFilters);
    if (!nameFilters.isEmpty()) dialog.selectNameFilter(nameFilters.front());
    dialog.resize(openDialogPx_);
    FitDetailColumns(dialog);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // Kept for the next opening and for the settings, however the dialog was left.
    openDialogPx_ = dialog.size();
    return chosen ? dialog.selectedFiles().front() : QString();
}

void frmMain::FitDetailColumns(QFileDialog& dialog) {
    // Qt's own dialog gives its size, type and date columns a fixed width that cuts sizes and dates
    // in the middle; each folder it shows widens them to their texts. A dialog of the desktop has no
    // such view and is left as it is.
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* files = dialog.findChild<QFileSystemModel*>();
    if (!details || !files) return;
    connect(files, &QFileSystemModel::directoryLoaded, &dialog, [details] {
        for (int column = 1; column < details->model()->columnCount(); ++column)
            details->resizeColumnToContents(column);
    });
}

QSize frmMain::OpenDialogSizeTwips() const {
    const int tpp = TwipsPerPixel();
    return QSize(TwipsAsInt(openDialogWidth_.Twips(openDialogPx_.width(), tpp)),
                 TwipsAsInt(openDialogHeight_.Twips(openDialogPx_.height(), tpp)));
}

void frmMain::SetOpenDialogSizeTwips(int width, int height) {
    openDialogWidth_.Request(width);
    openDialogHeight_.Request(height);
    openDialogPx_ = QSize(Px(width), Px(height));
}

void frmMain::EnsureVisible(int index) { lvwFiles->EnsureItemVisible(index); }

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    KeepOuterSizeThroughFraming();
    if (isMinimized() || clampingSize_) {
        LayOut();
        return;
    }
    const QRect outer = OuterGeometryTwips();
    const QSize clamped = ClampOuterSize(outer.size());
    if (clamped != outer.size() && isVisible() && !isMaximized() && !isFullScreen()) {
        clampingSize_ = true;
        SetOuterSizeTwips(clamped.width(), clamped.height());
        clampingSize_ = false;
    }
    LayOut();
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) LayOut();
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    KeepOuterSizeThroughFraming();
}

void frmMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // A window manager that frames the window after it was mapped moves its client area.
    KeepOuterSizeThroughFraming();
}

void frmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    // A window closes once: a terminate signal that arrives while the failure path closes the
    // window, or a second one, must not write the settings again.
    if (closed_) return;
    closed_ = true;
    // Work that lets window events run (a load) notices this between two items and stops.
    session_.CancelRequested = true;
    if (!skipShutdownWork_ && shutdownHandler_) shutdownHandler_();
    QCoreApplication::exit(0);
}

bool frmMain::FilterNameBoxShortcut(QEvent& event) {
    if (event.type() != QEvent::ShortcutOverride && event.type() != QEvent::KeyPress) return false;
    if (!IsMenuShortcut(static_cast<const QKeyEvent&>(event))) return false;
    // A text box claims Ctrl+A, Ctrl+U and Shift+Del for its own editing, and Ctrl+U would wipe the
    // rename name. The menu's keys come first: the override is left unclaimed so the shortcut
    // runs (its menu's rules decide through the window, which the event goes on to), and the key
    // of a command its rules disable does nothing here.
    event.ignore();
    return true;
}

bool frmMain::event(QEvent* event) {
    // Before Qt looks up a shortcut it offers the key to the focus widget and its parents; a key
    // that no control claimed reaches the window here, before the shortcut's action is tested.
    if (event->type() == QEvent::ShortcutOverride) EvaluateMenuOfShortcut(*static_cast<QKeyEvent*>(event));
    return QMainWindow::event(event);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fraFileInfo->RenameNameBox() && FilterNameBoxShortcut(*event)) return true;
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace saffrel
