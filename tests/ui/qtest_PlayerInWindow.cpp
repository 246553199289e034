// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <QDir>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "Controls.h"
#include "RecordingQtInteraction.h"
#include "app/Application.h"
#include "app/MainLifecycle.h"
#include "filelist/ApplyRenames.h"
#include "filelist/FileLoader.h"
#include "player/Player.h"
#include "support/ByteFiles.h"
#include "support/MediaBuilder.h"
#include "ui/frmMain.h"

namespace saffrel {

using namespace test;

// The player as the user meets it in the window, over the real media service with fake sinks: a
// double click plays, the slider and the time move, a rename lets go of the file first.
class TestPlayerInWindow : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { qputenv("SAFFREL_AUDIO_SINK", "fakesink sync=true"); }

    void doubleClickPlaysAndARenameReleasesTheFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        qputenv("SAFFREL_SETTINGS", QFile::encodeName(dir.filePath(QStringLiteral("saffrel.ini"))));
        const QString wave = dir.filePath(QStringLiteral("tone.wav"));
        WriteFile(wave, WaveFile(WaveFormat{}, PcmTone(44100 * 3, 2, 44100)));

        RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        Session& s = app.session();
        s.settings.LoadTime = 1;
        LoadFile(s, wave, false, w.reporter());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        auto* list = Control<QTreeView>(w, "lvwFiles");
        const QPoint row = list->visualRect(list->model()->index(0, 1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
        QCOMPARE(w.PanelText(2), QStringLiteral("選択： tone.wav"));
        QVERIFY2(Control<QLineEdit>(w, "txtFileInfo")->text().endsWith(QStringLiteral(" / 演奏時間： 0:03")),
                 qPrintable(Control<QLineEdit>(w, "txtFileInfo")->text()));

        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
        QTRY_COMPARE(w.PanelText(2), QStringLiteral("再生中： tone.wav"));
        auto* slider = Control<QSlider>(w, "sldPosition");
        QTRY_VERIFY(slider->maximum() > 2900 && slider->maximum() < 3100);
        QTRY_VERIFY_WITH_TIMEOUT(slider->value() > 200, 3000);
        QVERIFY(Control<QLabel>(w, "lblTime")->text().endsWith(QStringLiteral(" / 00:03")));

        // Renaming the playing file stops the player first and lets go of the file.
        s.list.SetRenameName(1, QStringLiteral("renamed"));
        s.list.SelectOnly(1);
        CmdApplyThis(s, w.reporter());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("renamed.wav"))));
        QCOMPARE(w.PanelText(2), QStringLiteral("プレイヤー待機中..."));
        QCOMPARE(app.player().PlayingPath(), QString());
    }
};

}  // namespace saffrel

QTEST_MAIN(saffrel::TestPlayerInWindow)
#include "qtest_PlayerInWindow.moc"
