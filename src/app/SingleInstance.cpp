#include "app/SingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <unistd.h>

namespace saffrel {

namespace {
const QByteArray kActivateMessage = QByteArrayLiteral("activate\n");
}

SingleInstance::SingleInstance(QString serverName, QObject* parent) : QObject(parent), serverName_(std::move(serverName)) {
    // Remember which of our windows the user worked in last (the main window or a dialog).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window()) lastActive_ = now->window();
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerNameFor(const QString& executablePath) {
    const QByteArray hash = QCryptographicHash::hash(executablePath.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("saffrel-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool SingleInstance::NotifyRunningInstance(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kActivateMessage);
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::Listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName_)) {
        // Either an instance started at the same moment, or a socket file left by one that crashed.
        // Only a name that nobody answers on may be taken over.
        if (NotifyRunningInstance()) return false;
        QLocalServer::removeServer(serverName_);
        if (!server_->listen(serverName_)) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    return true;
}

void SingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains(kActivateMessage.trimmed())) {
                RaiseLastActiveWindow();
                emit ActivationRequested();
            }
        });
    }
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
