// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "core/Interaction.h"
#include "settings/Settings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace saffrel {

enum class WindowNotice;

// What the modify dialog needs from whoever opens it.
struct ModifyDialogPort {
    Settings& settings;
    Interaction& ui;
    bool regexAvailable = false;
    // The opener's always-on-top state and its twips per pixel (1440 / logical DPI).
    bool ownerOnTop = false;
    double ownerTwipsPerPixel = 15.0;
    // Opened from the options dialog: the rules are only stored, nothing runs.
    bool settingsOnly = false;
    // Opened for all items (true) or for the checked ones; handed to runBatch unchanged.
    bool modifyAllItems = false;
    // Runs the batch edit over the items; called after the rules are stored, outside settings-only
    // mode.
    std::function<void(bool modifyAllItems)> runBatch = {};
    // Runs once when the dialog closes, in whatever way: the opener takes input again.
    std::function<void()> onClosed = {};
};

// The dialog in which the modify rules are set up and the batch edit is started. It is modeless;
// the opener disables itself before showing it and is enabled again through onClosed.
class frmModify : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kRows = 5;

    frmModify(ModifyDialogPort port, QWidget* owner);
    ~frmModify() override;

    // Creates the dialog so that it deletes itself once closed, and shows it.
    static frmModify* Open(ModifyDialogPort port, QWidget* owner);

    bool SettingsOnly() const { return port_.settingsOnly; }

    // The opener runs a long operation of its own while this dialog stays open: until it ends the
    // dialog takes no input and neither runs, stores nor closes, since each of these would act
    // inside that operation.
    void SetOwnerBusy(bool busy);

    QGroupBox* Frame1 = nullptr;
    QCheckBox* chkInjustice = nullptr;
    QLineEdit* txtRevice = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QRadioButton* optFindCtrl_No = nullptr;
    QRadioButton* optFindCtrl_S = nullptr;
    QCheckBox* chkIgnoreCase = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    std::array<QCheckBox*, kRows> chkReplace{};
    std::array<QLineEdit*, kRows> txtObject{};
    std::array<QLabel*, kRows> lblRight{};
    std::array<QLineEdit*, kRows> txtReplace{};
    QGroupBox* Frame3 = nullptr;
    QCheckBox* chkNarrow = nullptr;
    QCheckBox* chkWide = nullptr;
    QCheckBox* chkUpper = nullptr;
    QCheckBox* chkLower = nullptr;
    QCheckBox* chkProper = nullptr;
    QCheckBox* chkNonUnload = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  public slots:
    void OK();
    void Cancel();

  protected:
    // Every way of closing (OK, Cancel, Escape, the close box) ends here.
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    void ShowSettings();
    bool EntriesAccepted();
    void StoreSettings();
    void Refuse(QLineEdit* box, int position, WindowNotice notice);
    // Running its own batch or waiting for the opener's operation.
    bool Held() const { return running_ || ownerBusy_; }
    void ShowHeldState();
    // Twips at the owner's scale, grown with a font larger than the standard one.
    int Px(int twips) const;
    QRect Px(int left, int top, int width, int height) const;

    ModifyDialogPort port_;
    double fontScale_ = 1.0;
    bool closed_ = false;
    bool running_ = false;
    bool ownerBusy_ = false;
};

// The entry-box look that goes with its check box: a disabled box gets the button-face background
// and grey text, an enabled one the window background and button text. The text stays in either.
void ShowEntryState(QLineEdit* box, bool enabled);

}  // namespace saffrel
