// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLocalServer;

namespace saffrel {

// One running instance per user and executable. The first start listens on a local socket; a later
// start sends one message there and ends, and the first brings its last active window to the front.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // serverName: from ServerNameFor(); tests pass their own.
    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString ServerNameFor(const QString& executablePath);

    // True when another instance of this user answered and was told to come to the front. The
    // paths (absolute) go with the message; the running instance decides whether it loads them.
    // A listener of another user is told nothing.
    bool NotifyRunningInstance(const QStringList& paths = {}, int timeoutMs = 1000);
    // Starts listening; false when another instance holds the name (it has been notified) or the
    // name cannot be taken.
    bool Listen();

    // The socket file the instance listens on, once it listens.
    QString ServerPath() const;

    // The window to raise when no other window of ours was active last.
    void SetMainWindow(QWidget* window) { mainWindow_ = window; }

  signals:
    void ActivationRequested();
    // A second start of this user named these paths.
    void PathsForwarded(const QStringList& paths);

  private:
    void OnNewConnection();
    void OnMessage(const QByteArray& message);
    void RaiseLastActiveWindow();

    QString serverName_;
    QLocalServer* server_ = nullptr;
    QPointer<QWidget> mainWindow_;
    QPointer<QWidget> lastActive_;
};

}  // namespace saffrel
