// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>

#include "core/MainView.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace saffrel {

// The progress window of long operations. It is created hidden and shows itself only when the
// operation is still running on the ninth 50 ms tick, so short operations never flash a window.
// Its cancel button only raises the flag; the operation notices it and destroys the window, which
// gives the main window back its input.
class frmFolderRef : public QDialog, public ProgressView {
    Q_OBJECT
  public:
    static constexpr int kTickIntervalMs = 50;
    static constexpr int kTicksBeforeShowing = 8;

    // Where the window goes when it shows, given its outer size (global pixels).
    using Placement = std::function<QPoint(const QSize& outerSize)>;

    // owner: the main window; onClosed runs when the window goes away (it enables the main window);
    // placement, when given, puts the window where the owner wants it at the moment it shows.
    frmFolderRef(bool& cancelRequested, QWidget* owner, std::function<void()> onClosed,
                 Placement placement = {});
    ~frmFolderRef() override;

    // ProgressView
    void SetCaption(const QString& caption) override;
    void SetPathText(const QString& path) override;
    void SetRange(int maximum) override;
    void SetValue(int value) override;
    void SetPicture(ProgressPicture picture) override;

    int TickCount() const { return ticks_; }

    QLabel* picImage = nullptr;
    QLabel* lblPath = nullptr;
    QProgressBar* pbrFolderRef = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* timShowTimer = nullptr;

  public slots:
    void Tick();
    void Cancel();

  protected:
    // Closing the window from its frame or with Escape would leave the operation running with the
    // main window enabled; both ask the operation to stop instead.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    bool& cancelRequested_;
    std::function<void()> onClosed_;
    Placement placement_;
    int ticks_ = 0;
};

}  // namespace saffrel
