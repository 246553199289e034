// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include "app/ForwardedPaths.h"

namespace saffrel {

namespace {

// Only a start of the same user may talk to the running instance, and a start talks only to an
// instance of its own user: the socket's name is easy to guess, and another user who took it
// first would otherwise be told the paths and keep the program from starting. The socket file's
// permissions do not cover root, so the peer's credentials are asked of the kernel, on both ends.
bool PeerIsThisUser(const QLocalSocket& socket) {
    struct ucred peer {};
    socklen_t length = sizeof peer;
    const int fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
    return peer.uid == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)) {
    // Remember which of our windows the user worked in last (the main window or a dialog).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window()) lastActive_ = now->window();
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerNameFor(const QString& executablePath) {
    const QByteArray hash =
        QCryptographicHash::hash(executablePath.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("saffrel-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool SingleInstance::NotifyRunningInstance(const QStringList& paths, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    if (!PeerIsThisUser(socket)) {
        socket.abort();
        return false;
    }
    socket.write(EncodeForwardedPaths(paths));
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::Listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName_)) {
        // Either an instance started at the same moment, or a socket file left by one that crashed.
        // Only a name that nobody answers on may be taken over.
        if (NotifyRunningInstance({})) return false;
        QLocalServer::removeServer(serverName_);
        if (!server_->listen(serverName_)) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    return true;
}

QString SingleInstance::ServerPath() const { return server_ ? server_->fullServerName() : QString(); }

void SingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The message is whole when the peer hangs up; one over the limit is dropped at once.
        auto* buffer = new QByteArray;
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > kForwardMessageLimit) {
                buffer->clear();
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const QByteArray message = std::move(*buffer);
            delete buffer;
            socket->deleteLater();
            OnMessage(message);
        });
    }
}

void SingleInstance::OnMessage(const QByteArray& message) {
    const std::optional<QStringList> paths = DecodeForwardedPaths(message);
    if (!paths) return;
    RaiseLastActiveWindow();
    emit ActivationRequested();
    if (!paths->isEmpty()) emit PathsForwarded(*paths);
}

void SingleInstance::RaiseLastActiveWindow() {
    QWidget* target = lastActive_ && lastActive_->isVisible() ? lastActive_.data() : mainWindow_.data();
    if (!target) return;
    // A minimised main window comes back before the dialog on top of it can be seen.
    if (mainWindow_ && mainWindow_->isMinimized()) mainWindow_->showNormal();
    if (target->isMinimized()) target->showNormal();
    target->raise();
    target->activateWindow();
}

}  // namespace saffrel
