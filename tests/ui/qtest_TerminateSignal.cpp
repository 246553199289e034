// SPDX-License-Identifier: GPL-3.0-or-later
// A terminate signal ends the program after its closing work, whenever it comes. Each case runs the
// program's own life (RunApplication) in a child process, which this executable becomes when its
// first argument is --child, and sends the signal at one moment of that life.
#include <signal.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "RecordingQtInteraction.h"
#include "app/Application.h"

namespace saffrel {

using test::RecordingQtInteraction;

namespace {

// The program's interaction, with a signal that arrives the first time the start-up lets window
// events run: in the middle of loading the folder named on the command line.
class SignalDuringLoad : public RecordingQtInteraction {
  public:
    void PumpEvents() override {
        if (!raised_) {
            raised_ = true;
            std::raise(SIGTERM);
        }
        RecordingQtInteraction::PumpEvents();
    }

  private:
    bool raised_ = false;
};

// --child load FOLDER: the signal comes during the start-up load.
// --child running: the child says "running" from inside the event loop and waits for the signal.
int RunChild(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString moment = QString::fromLocal8Bit(argv[2]);
    QStringList arguments;
    for (int i = 3; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    SignalDuringLoad duringLoad;
    RecordingQtInteraction plain;
    RecordingQtInteraction& ui = moment == QLatin1String("load") ? duringLoad : plain;
    Application program(ui);
    if (moment == QLatin1String("running")) {
        QTimer::singleShot(0, [] {
            std::puts("running");
            std::fflush(stdout);
        });
    }
    const int status = RunApplication(program, QStringLiteral("/opt/saffrel/bin/saffrel"), arguments);
    std::printf("ended %d\n", status);
    return status;
}

QString DirPathStored(const QString& ini) {
    QFile f(ini);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<no settings file>");
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("DirPath=")) return QString::fromUtf8(line.mid(8)).trimmed();
    return QStringLiteral("<no DirPath>");
}

}  // namespace

class TestTerminateSignal : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir dir_;

    QString Ini() const { return dir_.filePath(QStringLiteral("saffrel.ini")); }

    void StartChild(QProcess& child, const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SAFFREL_SETTINGS"), Ini());
        env.insert(QStringLiteral("SAFFREL_REGEX_LIBRARY"), QStringLiteral("/nonexistent/libpcre2-8.so.0"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList{QStringLiteral("--child")} + arguments);
        QVERIFY(child.waitForStarted());
    }

    // A child that does not end is the fault itself: it is killed and the case fails.
    static void ExpectEndedAfterClosingWork(QProcess& child) {
        if (!child.waitForFinished(30000)) {
            child.kill();
            child.waitForFinished();
            QFAIL("the program went on running after the terminate signal");
        }
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(child.readAllStandardOutput().contains("ended 0"));
    }

  private slots:
    void init() {
        QVERIFY(dir_.isValid());
        QFile::remove(Ini());
    }

    void duringTheStartupLoad() {
        const QString music = dir_.filePath(QStringLiteral("music"));
        QVERIFY(QDir().mkpath(music));
        for (const char* name : {"a.mp3", "b.mp3", "c.mid"}) {
            QFile f(music + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        QProcess child;
        StartChild(child, {QStringLiteral("load"), music});
        ExpectEndedAfterClosingWork(child);
        // The settings were written while the load ran: they name the folder it was loading.
        QCOMPARE(DirPathStored(Ini()), music + QLatin1Char('/'));
    }

    void whileTheWindowRuns() {
        QProcess child;
        StartChild(child, {QStringLiteral("running")});
        QVERIFY(child.waitForReadyRead(30000));
        QVERIFY(child.readLine().startsWith("running"));
        ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
        ExpectEndedAfterClosingWork(child);
        QCOMPARE(DirPathStored(Ini()), QString());
    }
};

}  // namespace saffrel

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) return saffrel::RunChild(argc, argv);
    QApplication app(argc, argv);
    saffrel::TestTerminateSignal test;
    return QTest::qExec(&test, argc, argv);
}

#include "qtest_TerminateSignal.moc"
