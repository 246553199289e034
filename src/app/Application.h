// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTimer>

#include <QWidget>
#include <memory>

#include "core/Session.h"
#include "player/MciService.h"
#include "player/Player.h"
#include "ui/QtInteraction.h"
#include "ui/frmMain.h"

namespace saffrel {

// The running program: it owns the session (settings, file list, player state) and the main window
// that shows it. Start-up and shutdown work on it (MainLifecycle); the window only shows the state
// and turns the user's commands into calls of the logic.
class Application {
  public:
    explicit Application(QtInteraction& ui);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Session& session() { return session_; }
    frmMain& window() { return window_; }
    QtInteraction& interaction() { return ui_; }
    Reporter& reporter() { return window_.reporter(); }
    Player& player() { return player_; }

    // Paths a second start sent: loaded as command-line arguments when the ForwardPaths switch is
    // on, at once or, while the program is busy (a load, a batch, a dialog, a message), as soon as it
    // is idle again.
    void TakeForwardedPaths(const QStringList& paths);
    // Busy: the main window is disabled or a modal window or a pop-up menu is open.
    bool IsBusy() const;

  private:
    void LoadForwardedWhenIdle();

    QtInteraction& ui_;
    std::unique_ptr<FileSystemOps> fs_;
    // Declared before the window, which binds its ports to them and must go first.
    Session session_;
    // Where a picture is drawn until the movie window names its own: hidden, never on screen.
    std::unique_ptr<QWidget> videoParking_;
    std::unique_ptr<MciService> media_;
    MessageBoxReporter playerReporter_;
    Player player_;
    frmMain window_;
    QStringList forwarded_;
    QTimer* forwardTimer_ = nullptr;
};

// The program's entry: single instance, the application, its start-up, the event loop.
int RunProgram(int argc, char** argv);

// The life of one application object once QApplication exists: terminate signals close the main
// window from here on, then the start-up sequence, then the event loop unless the window closed on
// the way. Returns the exit status.
int RunApplication(Application& program, const QString& executablePath, const QStringList& arguments);

}  // namespace saffrel
