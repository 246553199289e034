// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frmMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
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
#include <cmath>

#include "core/basFileControl.h"
#include "filelist/DetailText.h"
#include "ui/IconDecoratedModel.h"
#include "ui/MainLayout.h"
#include "ui/OuterSizeKeeper.h"
#include "ui/PictureCheckBox.h"
#include "ui/PlayerPanel.h"
#include "ui/ProgramIcons.h"
#include "ui/frmModify.h"

namespace saffrel {

namespace {

constexpr int kToolbarHeightTwips = 600;
constexpr int kStatusBarHeightTwips = 390;
const std::array<int, 4> kPanelWidthsTwips = {3175, 2540, 2822, 2822};

}  // namespace

frmMain::frmMain(Session& session, QtInteraction& ui, QWidget* parent)
    : QMainWindow(parent), session_(session), ui_(ui), reporter_(ui), placement_(TwipsPerPixel()) {
    session_.view = MainView::Of(*this);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Saffrel"));
    ui_.SetOwner(this);
    BuildControls();
    BuildStatusBar();
    BuildToolbar();
    BuildMenus();
    ConnectListView();
    ConnectListBehaviour();
    ConnectCommands();
    // The built-in client size the window was designed with; start-up replaces it from the settings.
    resize(Px(kDesignClientWidthTwips), Px(kDesignClientHeightTwips) + menuBar()->sizeHint().height());
    LayOut();
}

frmMain::~frmMain() = default;

int frmMain::TwipsPerPixel() const {
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    return std::max(1, static_cast<int>(std::lround(1440.0 / dpi)));
}

int frmMain::Px(int twips) const {
    return static_cast<int>(std::lround(static_cast<double>(twips) / TwipsPerPixel()));
}

QRect frmMain::Px(const QRect& t) const {
    return QRect(Px(t.left()), Px(t.top()), Px(t.width()), Px(t.height()));
}

void frmMain::BuildControls() {
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    fraFileInfo = new QFrame(client);
    fraFileInfo->setObjectName(QStringLiteral("fraFileInfo"));
    fraFileInfo->setFrameShape(QFrame::StyledPanel);

    const std::array<QString, 5> labelTexts = {QStringLiteral("ファイル名"), QStringLiteral("ファイル情報"),
                                               QStringLiteral("データ詳細"), QStringLiteral("タイトル"),
                                               QStringLiteral("リネーム名")};
    const std::array<const char*, 5> boxNames = {"txtFileName", "txtFileInfo", "txtFileDetail", "txtTitle",
                                                 "txtAlterTitle"};
    const std::array<int, 5> boxTops = {270, 555, 855, 1155, 1455};
    const std::array<int, 5> labelTops = {315, 600, 900, 1200, 1500};
    std::array<QLineEdit*, 5> boxes{};
    for (size_t i = 0; i < 5; ++i) {
        detailLabels[i] = new QLabel(labelTexts[i], fraFileInfo);
        // Wider than the designed 1020 twips where the font needs it, but never into the box.
        detailLabels[i]->setGeometry(Px(QRect(240, labelTops[i], 1240, 270)));
        boxes[i] = new QLineEdit(fraFileInfo);
        boxes[i]->setObjectName(QString::fromLatin1(boxNames[i]));
        boxes[i]->setGeometry(Px(QRect(1500, boxTops[i], 3000, 270)));
        boxes[i]->setReadOnly(i != 4);
        // A screen reader names each box by its label.
        detailLabels[i]->setBuddy(boxes[i]);
    }
    txtFileName = boxes[0];
    txtFileInfo = boxes[1];
    txtFileDetail = boxes[2];
    txtTitle = boxes[3];
    txtAlterTitle = boxes[4];
    txtFileInfo->setText(kNoFileInfoText);
    txtFileDetail->setText(kMissingDetailText);
    // A disabled rename-name box shows the button-face colour, an enabled one the window colour.
    txtAlterTitle->setEnabled(false);
    txtAlterTitle->setBackgroundRole(QPalette::Button);

    lvwFiles = new QTreeView(client);
    lvwFiles->setObjectName(QStringLiteral("lvwFiles"));
    lvwFiles->setRootIsDecorated(false);
    lvwFiles->setItemsExpandable(false);
    lvwFiles->setUniformRowHeights(true);
    lvwFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwFiles->setIconSize(QSize(16, 16));
    lvwFiles->setAllColumnsShowFocus(true);
    lvwFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    lvwFiles->header()->setStretchLastSection(false);
    lvwFiles->header()->setSectionsMovable(false);
    listModel_ = new IconDecoratedModel(this);
    listModel_->setSourceModel(&session_.list);
    lvwFiles->setModel(listModel_);
    SetColumnWidthsTwips({1800, 1800, 1800, 660, 900, 2300});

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
    sldPosition = new QSlider(Qt::Horizontal, fraMusicPlayer);
    sldPosition->setObjectName(QStringLiteral("sldPosition"));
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
    StatusBar = new QStatusBar(client);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    const std::array<QString, 4> initial = {
        QStringLiteral("手動適応モード"), QStringLiteral("プレイヤー待機中..."),
        QStringLiteral("チェック数： 0"), QStringLiteral("アイテム数：  0")};
    for (size_t i = 0; i < 4; ++i) {
        panels[i] = new QLabel(initial[i], StatusBar);
        panels[i]->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        panels[i]->setFrameShape(QFrame::Panel);
        panels[i]->setFrameShadow(QFrame::Sunken);
        // Panels 3 and 4 keep their widths and the player's panel takes what is left, rather than
        // the counts being squeezed out of sight. The designed widths add up to more than the
        // designed window, so the mode panel is as wide as its longer text, which leaves the
        // player's status readable at the first start.
        if (i == 1) {
            panels[i]->setMinimumWidth(0);
            panels[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        } else if (i == 0) {
            const QFontMetrics metrics(panels[i]->font());
            const int text = std::max(metrics.horizontalAdvance(QStringLiteral("手動適応モード")),
                                      metrics.horizontalAdvance(QStringLiteral("自動適応モード")));
            const int frame =
                2 * panels[i]->frameWidth() + 2 * panels[i]->margin() + metrics.averageCharWidth();
            panels[i]->setFixedWidth(std::min(Px(kPanelWidthsTwips[i]), text + frame));
        } else {
            panels[i]->setFixedWidth(Px(kPanelWidthsTwips[i]));
        }
        panels[i]->installEventFilter(this);
        StatusBar->addPermanentWidget(panels[i], i == 1 ? 1 : 0);
    }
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
    const MainLayoutResult r = ComputeMainLayout(in);

    overlay->setGeometry(client->geometry());
    Toolbar->setGeometry(0, 0, client->width(), Px(kToolbarHeightTwips));
    StatusBar->setGeometry(0, client->height() - Px(kStatusBarHeightTwips), client->width(),
                           Px(kStatusBarHeightTwips));
    fraFileInfo->setGeometry(Px(r.fraFileInfo));
    for (QLineEdit* box : {txtFileName, txtFileInfo, txtFileDetail, txtTitle, txtAlterTitle})
        box->resize(Px(r.textBoxWidth), box->height());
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
    sldPosition->resize(Px(r.sldPositionWidth), sldPosition->height());
    ShowFirstSelected();
}

void frmMain::ShowFirstSelected() {
    const ItemIndex first = session_.list.FirstSelectedIndex();
    if (session_.list.Count() == 0 || first == 0) return;
    txtFileName->setText(
        ShortenPath(session_.list.Item(first).Location, FileNameBoxMaxChars(OuterWidthTwips())));
    txtFileName->setCursorPosition(0);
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
    for (int c = 0; c < 6; ++c) widths[static_cast<size_t>(c)] = lvwFiles->columnWidth(c) * TwipsPerPixel();
    return widths;
}

void frmMain::SetColumnWidthsTwips(const std::array<int, 6>& widths) {
    for (int c = 0; c < 6; ++c) lvwFiles->setColumnWidth(c, Px(widths[static_cast<size_t>(c)]));
}

bool frmMain::IsFront() const { return mnuFront && mnuFront->isChecked(); }

void frmMain::SetTopmost(bool on) {
    const bool wasVisible = isVisible();
    const QRect frame = frameGeometry();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) {
        // Changing the flag re-creates the native window; put it back where it stood.
        move(frame.topLeft());
        show();
    }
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

QString frmMain::PanelText(int panel) const { return panels.at(static_cast<size_t>(panel - 1))->text(); }

void frmMain::SetPanelText(int panel, const QString& text) {
    panels.at(static_cast<size_t>(panel - 1))->setText(text);
}

DetailTexts frmMain::Details() const {
    return {txtFileName->text(), txtFileInfo->text(),   txtFileDetail->text(),
            txtTitle->text(),    txtAlterTitle->text(), txtAlterTitle->isEnabled()};
}

void frmMain::SetDetails(const DetailTexts& d) {
    txtFileName->setText(d.FileName);
    txtFileInfo->setText(d.FileInfo);
    txtFileDetail->setText(d.FileDetail);
    txtTitle->setText(d.Title);
    // Enabled first: the box's change rules run on the new text and skip a disabled box.
    txtAlterTitle->setEnabled(d.AlterTitleEnabled);
    txtAlterTitle->setBackgroundRole(d.AlterTitleEnabled ? QPalette::Base : QPalette::Button);
    txtAlterTitle->setText(d.AlterTitle);
    // Long texts are read from their start.
    for (QLineEdit* box : {txtFileName, txtFileInfo, txtFileDetail, txtTitle}) box->setCursorPosition(0);
}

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
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(nameFilters);
    if (!nameFilters.isEmpty()) dialog.selectNameFilter(nameFilters.front());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

void frmMain::EnsureVisible(int index) {
    if (index >= 1 && index <= session_.list.Count()) lvwFiles->scrollTo(listModel_->index(index - 1, 0));
}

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

bool frmMain::IsMenuShortcut(const QKeyEvent& key) const {
    const QKeySequence pressed(key.keyCombination());
    for (const QMenu* menu : {mnuFile, mnuEdit, mnuSetting, mnuHelp})
        if (MenuOwnsKey(*menu, pressed)) return true;
    return false;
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
    if (FilterListEvent(watched, event)) return true;
    if (watched == txtAlterTitle && FilterNameBoxShortcut(*event)) return true;
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (size_t i = 0; i < panels.size(); ++i) {
            if (watched == panels[i]) {
                OnPanelDoubleClicked(static_cast<int>(i) + 1);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace saffrel
