// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/Interaction.h"

namespace saffrel {

// The Interaction of the running program: QMessageBox with the Japanese button texts of Qt's own
// translation, the desktop beep, the override cursor and the event loop.
class QtInteraction : public Interaction {
  public:
    void SetOwner(QWidget* owner) { owner_ = owner; }

    MsgAnswer MessageBox(const QString& prompt, MsgButtons buttons, MsgIcon icon,
                         const QString& title) override;
    MsgAnswer MessageBoxOver(QObject* owner, const QString& prompt, MsgButtons buttons, MsgIcon icon,
                             const QString& title) override;
    void Beep() override;
    void SetBusy(bool busy) override;
    void PumpEvents() override;

  private:
    MsgAnswer ShowBox(QWidget* owner, const QString& prompt, MsgButtons buttons, MsgIcon icon,
                      const QString& title);

    QPointer<QWidget> owner_;
    bool busy_ = false;
};

// Loads Qt's Japanese translation so standard buttons read はい / いいえ / キャンセル.
void InstallJapaneseQtTranslation();

}  // namespace saffrel
