// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>

#include "RecordingQtInteraction.h"
#include "app/Application.h"
#include "app/ForwardedPaths.h"
#include "app/SingleInstance.h"
#include "core/basFileControl.h"
#include "support/ScopedWorkingFolder.h"
#include "ui/frmMain.h"

namespace saffrel {

using test::RecordingQtInteraction;

// A second start that names paths: the running instance of the same user loads them when its
// switch is on, later when it is busy, and ignores every message it cannot trust.
class TestForwardPaths : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir dir_;
    QString File(const char* name) {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }
    // The real program as a second start, with the same settings file as the test's instance.
    int SecondStart(const QStringList& arguments, const QString& workingFolder) {
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(workingFolder);
        second.start(QStringLiteral(SAFFREL_BIN), arguments);
        // The running instance must answer while the child waits for it; a child that never ends
        // (it found no instance and opened its own window) fails the test instead of hanging it.
        // The child's end may be noticed by the event loop as well as by the wait, and a wait on a
        // process that has already ended answers false, so the state decides.
        QElapsedTimer waited;
        waited.start();
        while (second.state() != QProcess::NotRunning) {
            second.waitForFinished(20);
            QCoreApplication::processEvents();
            if (second.state() != QProcess::NotRunning && waited.elapsed() > 60000) {
                second.kill();
                second.waitForFinished(1000);
                qWarning("the second start did not end: %s", second.readAllStandardError().constData());
                return -1;
            }
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }
    // Made before a fork: the child of a threaded program may only make system calls.
    static sockaddr_un SocketAddress(const QByteArray& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        return address;
    }
    // The wait status of a forked child, which is killed when it has not ended within 10 s.
    static int WaitForChild(pid_t child) {
        int status = 0;
        QElapsedTimer waited;
        waited.start();
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (waited.elapsed() >= 10000) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                break;
            }
            QTest::qWait(10);
        }
        return status;
    }
    static QStringList Locations(Session& s) {
        QStringList out;
        for (const FileItem& item : s.list.Items()) out << item.Location;
        return out;
    }

  private slots:
    void init() {
        QVERIFY(dir_.isValid());
        qputenv("SAFFREL_SETTINGS", QFile::encodeName(dir_.filePath(QStringLiteral("saffrel.ini"))));
    }

    void messagesAreVersionedBoundedAndAbsolute() {
        const QStringList paths{QStringLiteral("/a/b c.mp3"), QStringLiteral("/日本/曲.mid")};
        QCOMPARE(DecodeForwardedPaths(EncodeForwardedPaths(paths)), std::optional<QStringList>(paths));
        QCOMPARE(DecodeForwardedPaths(EncodeForwardedPaths({})), std::optional<QStringList>(QStringList{}));
        // One argument that names no file must not cost the others, nor the raising of the window.
        QCOMPARE(DecodeForwardedPaths(
                     EncodeForwardedPaths({QString(), QStringLiteral("/a"), QStringLiteral("rel")})),
                 std::optional<QStringList>(QStringList{QStringLiteral("/a")}));
        const QByteArray refused[] = {
            QByteArrayLiteral("saffrel-open 2\n/a\0"),
            QByteArrayLiteral("activate\n"),
            QByteArrayLiteral("saffrel-open 1\nrelative/path\0"),
            QByteArrayLiteral("saffrel-open 1\n/cut-off"),
            QByteArray("saffrel-open 1\n/\xff\0", 18),
            QByteArrayLiteral("saffrel-open 1\n") + QByteArray(kForwardMessageLimit, 'x'),
        };
        for (const QByteArray& message : refused)
            QVERIFY2(!DecodeForwardedPaths(message), message.left(40).constData());
    }

    void argumentsThatAreNoUtf8NameNoFile() {
        char program[] = "saffrel";
        char relative[] = "music/a.mp3";
        char absolute[] = "/x/y.mp3";
        char broken[] = "/x/\xff.mp3";
        char dash[] = "-weird";
        char* argv[] = {program, relative, absolute, broken, dash, nullptr};
        QCOMPARE(ArgumentPaths(5, argv, QStringLiteral("/home/u")),
                 (QStringList{QStringLiteral("/home/u/music/a.mp3"), QStringLiteral("/x/y.mp3"), QString(),
                              QStringLiteral("/home/u/-weird")}));
    }

    // In a folder whose name is no UTF-8 a relative argument cannot be named: decoded, "x\xFF"
    // would become "x\uFFFD", another folder. It is passed over; an absolute one is kept.
    void relativeArgumentsNameNoFileWhereTheWorkingFolderHasNoName() {
        char program[] = "saffrel";
        char relative[] = "Mine.MP3";
        char absolute[] = "/x/y.mp3";
        char* argv[] = {program, relative, absolute, nullptr};
        const QStringList passedOver{QString(), QStringLiteral("/x/y.mp3")};
        QCOMPARE(ArgumentPaths(3, argv, std::nullopt), passedOver);

        test::ScopedWorkingFolder in(QDir(dir_.path()).canonicalPath(), QByteArray("x\xff"));
        QVERIFY(in.entered());
        QCOMPARE(ArgumentPaths(3, argv, WorkingFolder()), passedOver);
    }

    void secondStartLoadsItsPathsIntoTheRunningInstance() {
        RecordingQtInteraction ui;
        Application app(ui);
        Session& s = app.session();
        SingleInstance first(SingleInstance::ServerNameFor(QStringLiteral(SAFFREL_BIN)));
        QVERIFY(first.Listen());
        first.SetMainWindow(&app.window());
        QObject::connect(&first, &SingleInstance::PathsForwarded, &app.window(),
                         [&app](const QStringList& paths) { app.TakeForwardedPaths(paths); });
        app.window().show();
        const QString a = File("a.mp3");
        const QString b = File("b.mp3");
        QFile::remove(dir_.filePath(QStringLiteral("saffrel.ini")));

        // Switched off: the window comes forward, nothing is loaded.
        QSignalSpy raised(&first, &SingleInstance::ActivationRequested);
        QCOMPARE(SecondStart({QStringLiteral("a.mp3")}, dir_.path()), 0);
        QTRY_COMPARE(raised.count(), 1);
        QCOMPARE(s.list.Count(), 0);

        // Switched on: loaded as command-line arguments, relative to the second start's folder. An
        // empty argument names nothing; one that looks like an option of Qt's is a path too.
        s.settings.ForwardPaths = 1;
        const QString dashed = File("-reverse");
        QCOMPARE(SecondStart({QString(), QStringLiteral("a.mp3"), QStringLiteral("-reverse")}, dir_.path()),
                 0);
        QTRY_COMPARE(Locations(s), (QStringList{a, dashed}));

        // Busy: queued until the main window takes input again.
        app.window().SetMainEnabled(false);
        QCOMPARE(SecondStart({b}, QDir::rootPath()), 0);
        QTRY_COMPARE(raised.count(), 3);
        QTest::qWait(300);
        QCOMPARE(s.list.Count(), 2);
        app.window().SetMainEnabled(true);
        QTRY_COMPARE(Locations(s), (QStringList{a, dashed, b}));
        QVERIFY2(!QFile::exists(dir_.filePath(QStringLiteral("saffrel.ini"))),
                 "the second start writes no settings");
    }

    void untrustedMessagesAreIgnored() {
        const QString name =
            QStringLiteral("saffrel-forward-test-%1").arg(QCoreApplication::applicationPid());
        SingleInstance first(name);
        QVERIFY(first.Listen());
        QSignalSpy forwarded(&first, &SingleInstance::PathsForwarded);
        QSignalSpy raised(&first, &SingleInstance::ActivationRequested);
        const auto send = [&](const QByteArray& bytes) {
            QLocalSocket socket;
            socket.connectToServer(name);
            QVERIFY(socket.waitForConnected(1000));
            socket.write(bytes);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        };
        send(QByteArrayLiteral("saffrel-open 9\n/a\0"));
        send(QByteArrayLiteral("saffrel-open 1\n") + QByteArray(kForwardMessageLimit + 10, 'x'));
        send(EncodeForwardedPaths({QStringLiteral("/ok")}));
        QTRY_COMPARE(forwarded.count(), 1);
        QCOMPARE(raised.count(), 1);  // only the well-formed message raises the window
        QCOMPARE(forwarded.front().front().toStringList(), QStringList{QStringLiteral("/ok")});

        // Another user's program is refused, whatever it sends.
        if (::geteuid() != 0) QSKIP("another user's connection needs root to make");
        // The child of a threaded program may only make system calls: no Qt in it. The socket file is
        // opened to everyone here, so only the peer's credentials can keep the other user out.
        const QByteArray socketPath = QFile::encodeName(first.ServerPath());
        QVERIFY(::chmod(socketPath.constData(), 0777) == 0);
        const QByteArray message = EncodeForwardedPaths({QStringLiteral("/intruder")});
        const sockaddr_un address = SocketAddress(socketPath);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                _exit(3);
            [[maybe_unused]] const ssize_t written =
                ::write(fd, message.constData(), static_cast<size_t>(message.size()));
            ::close(fd);
            _exit(0);
        }
        const int status = WaitForChild(child);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                 "the other user's program got through to the socket");
        QTest::qWait(200);
        QCOMPARE(forwarded.count(), 1);
    }

    // A second start that finds another user's program on the name tells it nothing.
    void anotherUsersListenerIsToldNothing() {
        if (::geteuid() != 0) QSKIP("another user's listener needs root to make");
        const QByteArray socketPath = QFile::encodeName(QDir::temp().filePath(
            QStringLiteral("saffrel-foreign-%1").arg(QCoreApplication::applicationPid())));
        ::unlink(socketPath.constData());
        // The child answers by its exit status whether a byte reached it: 10 when one did, 11 when
        // the connection closed empty.
        const sockaddr_un address = SocketAddress(socketPath);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(fd, 4) != 0)
                _exit(3);
            const int peer = ::accept(fd, nullptr, nullptr);
            if (peer < 0) _exit(4);
            char byte = 0;
            const ssize_t got = ::read(peer, &byte, 1);
            _exit(got > 0 ? 10 : 11);
        }
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(QFile::decodeName(socketPath)) && waited.elapsed() < 10000) QTest::qWait(10);
        SingleInstance second(QFile::decodeName(socketPath));
        const bool told = second.NotifyRunningInstance({QStringLiteral("/secret/name.mp3")});
        const int status = WaitForChild(child);
        ::unlink(socketPath.constData());
        QVERIFY(!told);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 11,
                 "the other user's listener was told something");
    }
};

}  // namespace saffrel

QTEST_MAIN(saffrel::TestForwardPaths)
#include "qtest_ForwardPaths.moc"
