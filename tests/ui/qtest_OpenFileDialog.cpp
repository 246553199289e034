// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "RecordingQtInteraction.h"
#include "SettingsFileText.h"
#include "app/Application.h"
#include "app/MainLifecycle.h"
#include "ui/frmMain.h"

namespace saffrel {

using namespace test;

// The size of the open-file dialog through the settings. The window is never closed here: closing
// it ends the application's event loop for good, and the dialog runs in one of its own.
class TestOpenFileDialog : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir dir_;
    QString ini_;

  private slots:
    void init() {
        QVERIFY(dir_.isValid());
        ini_ = dir_.filePath(QStringLiteral("saffrel.ini"));
        qputenv("SAFFREL_SETTINGS", QFile::encodeName(ini_));
    }

    // The open-file dialog opens big enough for its columns and at the size it was last left at;
    // its keys reach the file only once that size is not the built-in one.
    void theOpenFileDialogKeepsTheSizeItWasLeftAt() {
        const auto openAndLeave = [](frmMain& w, QSize leaveAt) {
            QSize opened;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &w, [&opened, leaveAt] {
                QFileDialog* dialog = nullptr;
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QFileDialog*>(top); d && d->isVisible()) dialog = d;
                if (!dialog || opened.isValid()) return;
                opened = dialog->size();
                if (leaveAt.isValid()) dialog->resize(leaveAt);
                dialog->reject();
            });
            poll.start(10);
            w.ChooseFileToOpen(QStringLiteral("ファイルを開く"), {}, QDir::tempPath());
            return opened;
        };
        const struct {
            const char* seed;
            QSize leaveAt;       // invalid: left as it opened
            QSize opensAt;       // in pixels at 15 twips a pixel
            const char* stored;  // width and height, or nothing
        } cases[] = {
            {"", QSize(), QSize(750, 450), ""},
            {"", QSize(800, 500), QSize(750, 450), "12000 7500"},
            {"[Window]\nOpenDialogWidth=12001\nOpenDialogHeight=7499\n", QSize(), QSize(800, 500),
             "12001 7499"},
            // Left at the built-in size again: the file keeps saying so.
            {"[Window]\nOpenDialogWidth=12000\nOpenDialogHeight=7500\n", QSize(750, 450), QSize(800, 500),
             "11250 6750"},
            {"[Window]\nOpenDialogWidth=-4\nOpenDialogHeight=x\n", QSize(), QSize(750, 450), "11250 6750"},
        };
        for (const auto& c : cases) {
            QFile::remove(ini_);
            if (*c.seed) WriteAll(ini_, c.seed);
            RecordingQtInteraction ui;
            Application app(ui);
            frmMain& w = app.window();
            QVERIFY(RunStartupSequence(app, QStringLiteral("/opt/saffrel/bin/saffrel"), {}));
            if (w.TwipsPerPixel() != 15) QSKIP("the sizes are worked out for 96 dpi");
            QCOMPARE(openAndLeave(w, c.leaveAt), c.opensAt);
            const QSize left = c.leaveAt.isValid() ? c.leaveAt : c.opensAt;
            // The next opening in the same run opens where this one was left.
            QCOMPARE(openAndLeave(w, {}), left);
            RunShutdownSequence(app);
            const QByteArray file = ReadAll(ini_);
            if (!*c.stored) {
                QVERIFY(!file.contains("OpenDialog"));
                continue;
            }
            QCOMPARE(ValueOf(file, QStringLiteral("Window"), QStringLiteral("OpenDialogWidth")) +
                         QLatin1Char(' ') +
                         ValueOf(file, QStringLiteral("Window"), QStringLiteral("OpenDialogHeight")),
                     QLatin1String(c.stored));
        }
    }
};

}  // namespace saffrel

QTEST_MAIN(saffrel::TestOpenFileDialog)
#include "qtest_OpenFileDialog.moc"
