// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "Controls.h"
#include "RecordingQtInteraction.h"
#include "app/Application.h"
#include "ui/PlayerPanel.h"
#include "ui/frmHistory.h"
#include "ui/frmMain.h"

namespace saffrel {

using namespace test;

namespace {

// What a screen reader stops at and reads out by name: anything the user can press, type into,
// move, tick or choose from.
bool IsControl(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::EditableText:
        case QAccessible::Slider:
        case QAccessible::SpinBox:
        case QAccessible::ComboBox:
        case QAccessible::List:
        case QAccessible::Tree:
        case QAccessible::Table:
        case QAccessible::PageTabList:
        case QAccessible::ProgressBar:
            return true;
        default:
            return false;
    }
}

// Every control of the window and of the windows it owns, shown or not (a hidden one shows when the
// state changes: the toolbar's overflow button, a tab not chosen), that has no accessible name.
QStringList UnnamedControls(const QWidget& window) {
    QStringList unnamed;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(const_cast<QWidget*>(&window));
    for (QWidget* widget : widgets) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible || !IsControl(accessible->role())) continue;
        if (accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (%2 in %3)")
                           .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()),
                                widget->window()->objectName());
    }
    return unnamed;
}

QString AccessibleName(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

QWidget* TopLevel(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String(name) && top->isVisible()) return top;
    return nullptr;
}

}  // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir dir_;

  private slots:
    void init() {
        QVERIFY(dir_.isValid());
        qputenv("SAFFREL_SETTINGS", QFile::encodeName(dir_.filePath(QStringLiteral("saffrel.ini"))));
    }

    void everyControlOfEveryWindowHasAName() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(UnnamedControls(w).join(QStringLiteral(", ")), QString());

        // The dialogs, each opened as its command opens it.
        const std::function<void()> openers[] = {[&w] { w.OpenModifyDialog(true); },
                                                 [&w] { w.OpenOptionsDialog(); },
                                                 [&w] { w.OpenVersionWindow(); }};
        const char* names[] = {"frmModify", "frmOption", "frmVerInfo"};
        for (size_t i = 0; i < std::size(names); ++i) {
            openers[i]();
            QWidget* dialog = TopLevel(names[i]);
            QVERIFY2(dialog, names[i]);
            QCOMPARE(UnnamedControls(*dialog).join(QStringLiteral(", ")), QString());
            // A box without a label of its own is named after what it holds.
            if (i == 1)
                QCOMPARE(AccessibleName(Control<QWidget>(*dialog, "txtExtensionMusic")),
                         QStringLiteral("メディアファイルの拡張子"));
            dialog->close();
            QVERIFY(w.IsMainEnabled());
        }

        bool cancel = false;
        const std::unique_ptr<ProgressView> progress = w.CreateProgressWindow(cancel);
        auto* progressWindow = dynamic_cast<QWidget*>(progress.get());
        QVERIFY(progressWindow);
        QCOMPARE(UnnamedControls(*progressWindow).join(QStringLiteral(", ")), QString());

        frmHistory history(w.session(), w.reporter(), &w);
        QCOMPARE(UnnamedControls(history).join(QStringLiteral(", ")), QString());
    }

    // The play button says what a press does now: play, or pause while a file plays.
    void thePlayButtonIsNamedAfterItsPicture() {
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        auto* play = Control<QPushButton>(w, "cmdPlay");
        QCOMPARE(AccessibleName(play), QStringLiteral("再生"));
        auto* panel = w.findChild<PlayerPanel*>();
        QVERIFY(panel);
        PlayerView& view = *panel;
        view.SetPlayPicture(PlayerPicture::Pause);
        QCOMPARE(AccessibleName(play), QStringLiteral("一時停止"));
        QCOMPARE(play->toolTip(), QStringLiteral("一時停止"));
        view.SetPlayPicture(PlayerPicture::Play);
        QCOMPARE(AccessibleName(play), QStringLiteral("再生"));
        QCOMPARE(play->toolTip(), QStringLiteral("再生"));
    }
};

}  // namespace saffrel

QTEST_MAIN(saffrel::TestAccessibleNames)
#include "qtest_AccessibleNames.moc"
