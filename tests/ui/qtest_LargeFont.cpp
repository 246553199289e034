// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "Controls.h"
#include "RecordingQtInteraction.h"
#include "app/Application.h"
#include "ui/frmMain.h"

namespace saffrel {

using namespace test;

namespace {

// The width a label's text takes at its font, its frame and indent left out.
int TextWidth(const QLabel& label) { return label.fontMetrics().horizontalAdvance(label.text()); }

// The part of a control that its caption's glyphs cover (a line's room above and below them may be
// shared with the row next to it); the whole control when it has no caption.
QRect Ink(const QWidget& control) {
    const QRect whole = control.geometry();
    int width = 0;
    if (const auto* label = qobject_cast<const QLabel*>(&control)) width = TextWidth(*label);
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control);
        button && !button->text().isEmpty())
        width = button->sizeHint().width();
    if (width == 0) return whole;
    const int glyphs = control.fontMetrics().height() * 3 / 4;
    return QRect(whole.x(), whole.center().y() - glyphs / 2, width, glyphs);
}

}  // namespace

// The windows at the font sizes users set on their desktops: the main window's designed twips stay,
// and a control whose text does not fit grows until it does, taking the room from its neighbours;
// the modify dialog grows as a whole.
class TestLargeFont : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir dir_;

  private slots:
    void init() {
        QVERIFY(dir_.isValid());
        qputenv("SAFFREL_SETTINGS", QFile::encodeName(dir_.filePath(QStringLiteral("saffrel.ini"))));
    }
    void cleanup() { QApplication::setFont(QFont()); }

    void everyFixedTextIsReadWhole_data() {
        QTest::addColumn<int>("points");
        for (const int points : {9, 11, 14}) QTest::addRow("%d pt", points) << points;
    }

    void everyFixedTextIsReadWhole() {
        QFETCH(int, points);
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        w.SetOuterSizeTwips(9520, 6655);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // The detail area's labels, each beside its box and level with it.
        const QWidget* frame = Control<QWidget>(w, "fraFileInfo");
        const QList<QLabel*> labels = frame->findChildren<QLabel*>();
        QCOMPARE(labels.size(), 5);
        for (const QLabel* label : labels) {
            QVERIFY2(label->width() >= TextWidth(*label), qPrintable(label->text()));
            const auto* box = qobject_cast<const QLineEdit*>(label->buddy());
            QVERIFY(box);
            QVERIFY2(label->geometry().right() < box->x(), qPrintable(label->text()));
            QVERIFY(box->height() >= box->fontMetrics().height());
            QVERIFY(box->geometry().bottom() < frame->height());
        }
        // Rows do not run into each other.
        for (const char* names : {"txtFileName", "txtFileInfo", "txtFileDetail", "txtTitle"}) {
            const QLineEdit* box = Control<QLineEdit>(w, names);
            for (const QLineEdit* below : frame->findChildren<QLineEdit*>())
                if (below != box && below->y() > box->y()) QVERIFY(below->y() > box->geometry().bottom());
        }
        QVERIFY(Control<QTreeView>(w, "lvwFiles")->y() >= frame->geometry().bottom());

        // The time label and the slider that starts after it.
        const QLabel* time = Control<QLabel>(w, "lblTime");
        QVERIFY(time->width() >= TextWidth(*time));
        QVERIFY(time->geometry().right() < Control<QSlider>(w, "sldPosition")->x());

        // The status bar's panels hold their texts, inside the bar.
        for (int panel = 1; panel <= 4; ++panel) {
            const QLabel* label = Panel(w, panel);
            QVERIFY2(label->contentsRect().width() >= TextWidth(*label), qPrintable(label->text()));
            QVERIFY(label->contentsRect().height() >= label->fontMetrics().height());
        }
        QVERIFY(Panel(w, 4)->geometry().right() < Control<QWidget>(w, "StatusBar")->width());

        // The modify dialog's captions are close together: they neither shrink nor run into each other.
        w.OpenModifyDialog(true);
        QWidget* dialog = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmModify") && top->isVisible()) dialog = top;
        QVERIFY(dialog);
        const QList<QWidget*> controls = dialog->findChildren<QWidget*>();
        for (const QWidget* control : controls) {
            if (!control->isVisibleTo(dialog)) continue;
            if (const auto* button = qobject_cast<const QAbstractButton*>(control);
                button && !button->text().isEmpty())
                QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            if (const auto* label = qobject_cast<const QLabel*>(control))
                QVERIFY2(label->width() >= TextWidth(*label), qPrintable(label->text()));
            // The designed frames overlap by a line; what they hold must not.
            if (qobject_cast<const QGroupBox*>(control)) continue;
            for (const QWidget* other : controls) {
                if (qobject_cast<const QGroupBox*>(other) || other == control ||
                    other->parentWidget() != control->parentWidget() || !other->isVisibleTo(dialog))
                    continue;
                QVERIFY2(!Ink(*control).intersects(Ink(*other)),
                         qPrintable(control->objectName() + QLatin1Char(' ') + other->objectName()));
            }
        }
        dialog->close();
    }
};

}  // namespace saffrel

QTEST_MAIN(saffrel::TestLargeFont)
#include "qtest_LargeFont.moc"
