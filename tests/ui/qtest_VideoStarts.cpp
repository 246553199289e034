// SPDX-License-Identifier: GPL-3.0-or-later
// A video started and stopped again and again through the program's own player and media service
// leaves nothing behind: the memory after a hundred starts is the memory after the first few. On
// Qt's xcb platform (under Xvfb, say) the picture goes to the screen, as it does for the user;
// elsewhere to a hidden sink. on_screen.sh runs it so for each screen sink.
#include <unistd.h>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "RecordingQtInteraction.h"
#include "app/Application.h"
#include "filelist/FileLoader.h"
#include "player/Player.h"
#include "ui/PlayerPanel.h"
#include "ui/frmMain.h"

namespace saffrel {

namespace {

// Resident memory, in bytes.
qint64 ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

}  // namespace

class TestVideoStarts : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { qputenv("SAFFREL_AUDIO_SINK", "fakesink sync=true"); }

    void aHundredStartsOfAVideoHoldTheMemory() {
        if (QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0")).isEmpty())
            QSKIP("gst-launch-1.0 is not installed (Debian: gstreamer1.0-tools)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        qputenv("SAFFREL_SETTINGS", QFile::encodeName(dir.filePath(QStringLiteral("saffrel.ini"))));
        const QString clip = dir.filePath(QStringLiteral("clip.avi"));
        QProcess encode;
        encode.start(
            QStringLiteral("gst-launch-1.0"),
            QProcess::splitCommand(
                QStringLiteral("-q videotestsrc num-buffers=50 ! "
                               "video/x-raw,width=640,height=480,framerate=25/1 ! jpegenc ! avimux ! "
                               "filesink location=%1")
                    .arg(clip)));
        QVERIFY(encode.waitForFinished(60000));
        QVERIFY2(encode.exitCode() == 0, encode.readAllStandardError().constData());

        test::RecordingQtInteraction ui;
        Application app(ui);
        frmMain& w = app.window();
        Session& s = app.session();
        LoadFile(s, clip, false, w.reporter());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        s.list.SelectOnly(1);
        app.player().SelectMedia(clip);

        qint64 before = 0;
        qsizetype widgets = 0;
        for (int start = 1; start <= 100; ++start) {
            app.player().PlayButton();
            QCOMPARE(w.PanelText(2), QStringLiteral("再生中： clip.avi"));
            // A few pictures reach the window before it stops.
            QTest::qWait(60);
            app.player().StopButton();
            QCOMPARE(w.PanelText(2), QStringLiteral("停止： clip.avi"));
            // The closed movie window goes once the events run.
            QTest::qWait(10);
            if (start == 10) {
                before = ResidentBytes();
                widgets = QApplication::allWidgets().size();
            }
        }
        const qint64 growth = ResidentBytes() - before;
        qInfo("platform %s, video sink %s: resident memory grew by %lld KiB over 90 starts",
              qPrintable(QGuiApplication::platformName()), qgetenv("SAFFREL_VIDEO_SINK").constData(),
              growth / 1024);
        // No movie window outlives its playback.
        QCOMPARE(QApplication::allWidgets().size(), widgets);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer keeps freed blocks in its quarantine, so resident memory measures it, not us;
        // the starts still run for its checks.
        (void)growth;
#else
        QVERIFY2(growth < qint64{5} * 1024 * 1024,
                 qPrintable(QString::number(growth / 1024) + QStringLiteral(" KiB")));
#endif
    }
};

}  // namespace saffrel

QTEST_MAIN(saffrel::TestVideoStarts)
#include "qtest_VideoStarts.moc"
