// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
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

}  // namespace

// The main window at the font sizes users set on their desktops: the designed twips stay, and a
// control whose text does not fit grows until it does, taking the room from its neighbours.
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
    }
};

}  // namespace saffrel

QTEST_MAIN(saffrel::TestLargeFont)
#include "qtest_LargeFont.moc"
