// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QtInteraction.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

namespace saffrel {

namespace {

QMessageBox::Icon ToQtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return QMessageBox::Ok;
        case MsgButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

MsgAnswer FromQt(int button, MsgButtons buttons) {
    switch (button) {
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            break;
    }
    // Closed with Escape or the close box: the answer that backs out.
    if (buttons == MsgButtons::YesNo) return MsgAnswer::No;
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    return MsgAnswer::Cancel;
}

}  // namespace

MsgAnswer QtInteraction::MessageBox(const QString& prompt, MsgButtons buttons, MsgIcon icon,
                                    const QString& title) {
    return ShowBox(owner_, prompt, buttons, icon, title);
}

MsgAnswer QtInteraction::MessageBoxOver(QObject* owner, const QString& prompt, MsgButtons buttons,
                                        MsgIcon icon, const QString& title) {
    auto* window = qobject_cast<QWidget*>(owner);
    if (!window) return MessageBox(prompt, buttons, icon, title);
    const QPointer<QWidget> over(window->window());
    const MsgAnswer answer = ShowBox(over, prompt, buttons, icon, title);
    // The box may have closed after another window took the activation (or the owner was disabled
    // meanwhile); the window the message was about gets the keyboard back all the same.
    if (over && over->isVisible() && over->isEnabled()) over->activateWindow();
    return answer;
}

MsgAnswer QtInteraction::ShowBox(QWidget* owner, const QString& prompt, MsgButtons buttons, MsgIcon icon,
                                 const QString& title) {
    // Messages join their lines with CR LF; a lone CR would show as a stray glyph in Qt.
    QString text = prompt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(ToQtIcon(icon), title, text, ToQtButtons(buttons), owner);
    box.setTextFormat(Qt::PlainText);
    // The cursor must not look busy while the user is asked something.
    const bool wasBusy = busy_;
    if (wasBusy) QApplication::restoreOverrideCursor();
    const int answer = box.exec();
    if (wasBusy) QApplication::setOverrideCursor(Qt::WaitCursor);
    return FromQt(answer, buttons);
}

void QtInteraction::Beep() { QApplication::beep(); }

void QtInteraction::SetBusy(bool busy) {
    // Qt stacks override cursors, so a repeated request must not push a second one: a single
    // restore would then leave the wait cursor showing.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtInteraction::PumpEvents() { QCoreApplication::processEvents(); }

void InstallJapaneseQtTranslation() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace saffrel
