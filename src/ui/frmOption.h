// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/Interaction.h"
#include "core/Outcome.h"
#include "filelist/RenameFormat.h"
#include "settings/Settings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class QComboBox;

namespace saffrel {

// What the options dialog needs from the program. It knows nothing of the main window: the owner
// wires these up.
struct frmOptionPorts {
    Settings& settings;
    QString settingsFilePath;
    Interaction& ui;
    // Whether the main window's list holds at least one item; asked when the apply mode is switched.
    std::function<bool()> listHoldsItems;
    // Runs after every way of closing: the owner enables the main window and shows the mode text.
    std::function<void()> onClosed;
    // Opens the modify dialog in its settings-only mode, owned by `owner`; the modify dialog calls
    // `closed` when it goes away. Empty: the button does nothing.
    std::function<void(QWidget* owner, std::function<void()> closed)> openModifySettings;
    // The format fields of the item the main window's detail area shows, asked each time the dialog
    // opens; nothing (or no function) when it shows none, and the preview takes a built-in sample.
    std::function<std::optional<RenameFormatValues>()> shownItem;
};

// The options dialog. It edits a copy of the behaviour settings: OK stores them, Cancel drops them.
// The apply mode is the exception: its switch reaches the settings file at once, and Cancel writes
// the value back that was in force when the dialog opened. One dialog can be opened again and again;
// it keeps the tab that was last shown.
class frmOption : public QDialog {
    Q_OBJECT
  public:
    frmOption(frmOptionPorts ports, QWidget* owner);
    ~frmOption() override;

    // Fills every control from the settings, takes the owner's always-on-top state and shows the
    // dialog (modeless).
    void Open(bool ownerTopmost);

    bool IsLoading() const { return loading_; }
    bool IsModifyDialogOpen() const { return modifyOpen_; }

    // The modify dialog can be opened on top of this one while its own controls are locked.
    void OpenModifySettings();

    QTabWidget* tabOption = nullptr;

    // 全般
    QCheckBox* chkLoadRemove = nullptr;
    QCheckBox* chkLoadChk = nullptr;
    QLabel* lblDel = nullptr;
    std::array<QRadioButton*, 2> optDel{};
    QCheckBox* chkDel = nullptr;
    // 検索
    QCheckBox* chkSubFolder = nullptr;
    QGroupBox* fraExtensionFilter = nullptr;
    QCheckBox* chkExtensionFilter = nullptr;
    QCheckBox* chkExtensionMusic = nullptr;
    QLineEdit* txtExtensionMusic = nullptr;
    QCheckBox* chkExtensionText = nullptr;
    QLineEdit* txtExtensionText = nullptr;
    QCheckBox* chkExtensionHTML = nullptr;
    QLineEdit* txtExtensionHTML = nullptr;
    QCheckBox* chkExtensionEtc = nullptr;
    QLineEdit* txtExtensionEtc = nullptr;
    // リネーム
    QCheckBox* chkRenameModify = nullptr;
    QPushButton* cmdModifyOption = nullptr;
    QCheckBox* chkNoTitleSkip = nullptr;
    QCheckBox* chkRenameErrCheck = nullptr;
    QCheckBox* chkRenameInjusticeCheck = nullptr;
    // 適応
    QCheckBox* chkUpdateRemoveChk = nullptr;
    QCheckBox* chkUpdateErrChk = nullptr;
    QCheckBox* chkErrSkip = nullptr;
    QCheckBox* chkAutoUpdate = nullptr;  // three states; grey means a switch to automatic mode is pending
    QLabel* lblUpdate_Note = nullptr;
    // ファイル移動
    QCheckBox* chkMoveRemainList = nullptr;
    // プレイヤー
    QCheckBox* chkPlayerAllPlay = nullptr;
    // 高度な設定
    QCheckBox* chkSysMCITime = nullptr;
    QCheckBox* chkMsgBox = nullptr;
    QLabel* lblSystem_Note = nullptr;
    // 拡張機能: the features beyond the classic behaviour, each off until switched on here
    QCheckBox* chkExtraFormats = nullptr;
    QLabel* lblRenameFormat = nullptr;
    QLineEdit* txtRenameFormat = nullptr;
    QLabel* lblRenameFormatPreview = nullptr;  // the format applied to the shown item or the sample
    QLabel* lblCounterStart = nullptr;
    QLineEdit* txtCounterStart = nullptr;
    QLabel* lblCounterStep = nullptr;
    QLineEdit* txtCounterStep = nullptr;
    QCheckBox* chkCounterPerFolder = nullptr;
    QCheckBox* chkResolveChains = nullptr;
    QCheckBox* chkHistory = nullptr;
    QCheckBox* chkForwardPaths = nullptr;
    QLabel* lblTextEncoding = nullptr;
    QComboBox* cboTextEncoding = nullptr;  // item data: the encoding's name in the settings file

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  public slots:
    void OK();
    void Cancel();

  protected:
    // The close box is neither OK nor Cancel; Escape is Cancel. Neither works while the modify
    // dialog that this one owns is open.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    // A check box bound to a 0/1 flag. A stored value other than 0 and 1 is shown as its consumers
    // read it and written back unchanged unless the user changes the box.
    struct FlagBinding {
        QCheckBox* box;
        qint16 Settings::*field;
        bool onWhenNonZero;  // the consumers test the flag for non-zero, not for exactly 1
        qint16 loadedValue = 0;
    };
    struct TextBinding {
        QLineEdit* box;
        QString Settings::*field;
    };

    void BuildPages();
    QWidget* BuildGeneralPage();
    QWidget* BuildSearchPage();
    QWidget* BuildRenamePage();
    QWidget* BuildUpdatePage();
    QWidget* BuildMovePage();
    QWidget* BuildPlayerPage();
    QWidget* BuildSystemPage();
    QWidget* BuildExtensionPage();
    void BindControls();

    void LoadControls();
    void ApplyFilterRule();
    void ApplyCategoryRule(QCheckBox* category, QLineEdit* text);
    void ApplyDeleteRule();
    void OnAutoUpdateChanged(int state);
    void SetAutoModeBoxesEnabled(bool enabled);
    void Inform(ModeNotice notice);
    void FinishClosing();
    void SetLockedForModify(bool locked);
    void UpdateRenameFormatPreview();
    // False, after telling why, when the format box holds a format the rename commands would refuse.
    bool AcceptRenameFormat();
    // False, after telling why, when the start or the step of %counter% is no number, or when the
    // second number would already leave the 32-bit range.
    bool AcceptCounter();

    frmOptionPorts ports_;
    std::vector<FlagBinding> flags_;
    std::vector<TextBinding> texts_;
    bool loading_ = false;
    bool modifyOpen_ = false;
    qint16 autoUpdateAtOpen_ = 0;
    // The extensions that switching the extra formats on added to the media box since it opened.
    QStringList extraFormatsAdded_;
    std::optional<RenameFormatValues> previewItem_;  // the shown item when the dialog opened
};

}  // namespace saffrel
