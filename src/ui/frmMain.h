// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/MainView.h"
#include "core/MessageBoxReporter.h"
#include "core/Session.h"
#include "ui/KeptTwips.h"
#include "ui/QtInteraction.h"
#include "ui/WindowPlacement.h"

class QAction;
class QCheckBox;
class QFileDialog;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QToolBar;

namespace saffrel {

struct CommandRow;
enum class CommandMenu;
class FileInfoFrame;
class FileListView;
class MainStatusBar;
class frmModify;
struct ModifyDialogPort;
class frmOption;
class NameBoxWatch;
class Player;
class PlayerPanel;

// The one window through which every command is reached. Controls carry their program names so the
// handlers and the tests speak of the same things. Positions are laid out in twips by the rules of
// MainLayout on every resize.
class frmMain : public QMainWindow, public MainSurface, public ProgressWindows, public PathPicker {
    Q_OBJECT
  public:
    // The window shows the session it is given and binds its ports to it; the application owns both.
    frmMain(Session& session, QtInteraction& ui, QWidget* parent = nullptr);
    ~frmMain() override;

    Session& session() { return session_; }
    QtInteraction& interaction() { return ui_; }
    Reporter& reporter() { return reporter_; }

    int TwipsPerPixel() const;

    // Outer (frame) geometry in twips, as the settings store it.
    QRect OuterGeometryTwips() const;
    void SetOuterTopTwips(int top);
    void SetOuterLeftTwips(int left);
    void SetOuterSizeTwips(int width, int height);
    std::array<int, 6> ColumnWidthsTwips() const;
    void SetColumnWidthsTwips(const std::array<int, 6>& widths);
    // The size the open-file dialog opens at and was last left at, in twips.
    QSize OpenDialogSizeTwips() const;
    void SetOpenDialogSizeTwips(int width, int height);

    bool IsFront() const;
    // The always-on-top switch: moves and resizes nothing, leaves the window shown.
    void SetTopmost(bool on);
    // The menu's always-on-top mark and the window's state together, as start-up restores them.
    void SetFront(bool on);

    // The repeat box: 0 off, 1 on, 2 greyed.
    qint16 RepeatState() const;
    void SetRepeatState(qint16 state);

    // The window's closing work (the settings written back); RestoreDefaultsAndExit ends without it.
    void SetShutdownHandler(std::function<void()> handler) { shutdownHandler_ = std::move(handler); }
    // True once the window has closed, whatever closed it: the program is ending.
    bool HasClosed() const { return closed_; }
    // False while the main window is disabled (a long operation or a dialog runs).
    bool IsMainEnabled() const;

    // The status bar's panel 1 to 4.
    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString& text);
    int OuterWidthTwips() const;

    // The ports of the logic
    void SetMainEnabled(bool enabled) override;
    void SetListShown(bool shown) override;
    void SetOverlayShown(bool shown) override;
    void SetOverlayCaption(const QString& caption) override;
    std::unique_ptr<ProgressView> CreateProgressWindow(bool& cancelRequested) override;
    QString BrowseForFolder(const QString& title, const QString& initialFolder) override;
    QString ChooseFileToOpen(const QString& title, const std::vector<FileFilter>& filters,
                             const QString& initialPath) override;
    void EnsureVisible(int index) override;
    void FocusList() override;

    // Commands
    void ShowHelp();
    void ToggleFront();
    void RestoreDefaultsAndExit();
    void OnPanelDoubleClicked(int panel);
    // In-place editing of the first selected row's rename name.
    void StartInPlaceEdit();
    // The player's play command on the selected item; nothing before a player is attached.
    void PlaySelected();
    // Binds the player to the panel's controls and the list; the application owns the player.
    void AttachPlayer(Player& player);
    // The dialogs, each opened with the main window disabled.
    void OpenModifyDialog(bool allItems);
    void OpenOptionsDialog();
    void OpenVersionWindow();
    // The Edit menu's history item, present only while the history is switched on.
    void SyncHistoryMenu();
    // Runs after the options dialog closed, before the history item is brought in line.
    void SetOptionsClosedHandler(std::function<void()> handler) { onOptionsClosed_ = std::move(handler); }
    void ShowFirstSelected();
    void LayOut();
    // Enabling of the menus, evaluated each time one opens.
    void EvaluateFileMenuNow();
    void EvaluateEditMenuNow();
    void EvaluatePopupNow();
    void EvaluateDropDownsNow();
    // The enabling of the menu that owns the shortcut of this key, evaluated before the shortcut acts.
    void EvaluateMenuOfShortcut(const QKeyEvent& key);
    // Whether the key is the shortcut of a command of the menu bar.
    bool IsMenuShortcut(const QKeyEvent& key) const;
    // The rename-name box gives the menu's shortcuts precedence over its own editing keys.
    bool FilterNameBoxShortcut(QEvent& event);

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // What both ways of opening the modify dialog give it: the settings, the regular-expression
    // mode's availability and the owner's state.
    ModifyDialogPort BaseModifyPort();
    // Controls, named as the program names them; tests find them by these object names.
    QWidget* client = nullptr;
    QToolBar* Toolbar = nullptr;
    FileInfoFrame* fraFileInfo = nullptr;
    FileListView* lvwFiles = nullptr;
    QFrame* fraMusicPlayer = nullptr;
    QLabel* lblTime = nullptr;
    QSlider* sldPosition = nullptr;
    QPushButton* cmdPlay = nullptr;
    QPushButton* cmdStop = nullptr;
    QCheckBox* chkRepeat = nullptr;
    MainStatusBar* StatusBar = nullptr;
    QWidget* overlay = nullptr;
    QLabel* lblNowloading = nullptr;
    QLabel* picNowLoding = nullptr;
    QLabel* lblPicNowLoding = nullptr;

    // The menus in the order of the command table's menus, the pop-up last.
    std::array<QMenu*, 5> menus_{};
    // Every item built from a command row, the menus' and the toolbar drop-downs' apart.
    struct BuiltItem {
        const CommandRow* row;
        QAction* action;
    };
    std::vector<BuiltItem> menuItems_;
    std::vector<BuiltItem> dropDownItems_;
    QAction* mnuFront = nullptr;

    void BuildControls();
    void BuildMenus();
    void BuildToolbar();
    void BuildStatusBar();
    void ConnectNameBox();
    QMenu* Menu(CommandMenu menu) const;
    // Runs the row's command; a command of the logic then lets the view show the selection it left.
    void RunRow(const CommandRow& row);
    void EvaluateMenuNow(CommandMenu menu);
    void ToolbarClicked(const CommandRow& row);
    // Runs a command of the logic and lets the view show the selection the command left.
    void RunCommand(const std::function<void()>& command);
    void ShowContextMenu(const QPoint& globalPos);
    QPoint ProgressWindowPosition(const QSize& progressOuter) const;
    QRect Px(const QRect& twips) const;
    int Px(int twips) const;
    void KeepOuterSizeThroughFraming();
    void FitDetailColumns(QFileDialog& dialog);

    Session& session_;
    QtInteraction& ui_;
    MessageBoxReporter reporter_;
    QPointer<frmOption> optionsDialog_;
    std::function<void()> onOptionsClosed_;
    NameBoxWatch* nameBox_ = nullptr;
    Player* player_ = nullptr;
    PlayerPanel* playerPanel_ = nullptr;
    bool skipShutdownWork_ = false;
    bool closed_ = false;
    bool clampingSize_ = false;
    std::function<void()> shutdownHandler_;
    // The modify dialog opened from this window, while it is open.
    QPointer<frmModify> modifyDialog_;
    QPointer<QWidget> focusBeforeDisabling_;
    WindowPlacement placement_;
    std::array<KeptTwips, 6> columnWidths_{};
    KeptTwips openDialogWidth_, openDialogHeight_;
    QSize openDialogPx_;
    // How much further right the slider starts, in twips, for a time label wider than designed.
    int timeLabelGrowthTwips_ = 0;
};

}  // namespace saffrel
