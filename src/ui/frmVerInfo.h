// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace saffrel {

// The description and the state of the optional regular-expression library, lines ended by CR LF.
QString VersionInfoText(const QString& regexLibraryFile, bool regexAvailable);

// What a click on the address opens: the address itself, or the help page shipped with the program
// when the address names a local file that is not there (a program run from its build folder).
QUrl HomePageTarget(const QString& address, const QString& helpFile);

// The build settings the window shows (SAFFREL_HOMEPAGE_URL, SAFFREL_COPYRIGHT).
QString BuildHomePage();
QString BuildCopyright();

struct frmVerInfoPorts {
    QString regexLibraryFile;  // the file name the program opens the library by
    bool regexAvailable = false;
    // Runs after the window closed, whichever way: the owner enables the main window.
    std::function<void()> onClosed;
    // Opens an address in the browser; empty: the desktop's handler.
    std::function<void(const QUrl&)> openUrl;
    QString homePage = BuildHomePage();
    QString copyright = BuildCopyright();
    // The help page a missing local home page falls back to; empty: looked up beside the program.
    QString helpFile;
};

// The version window: the program's icon, name and version, what it does, whether the optional
// regular-expression library was found, and the home page, which a click opens (the help page when
// the home page is a local file that is not there).
class frmVerInfo : public QDialog {
    Q_OBJECT
  public:
    frmVerInfo(frmVerInfoPorts ports, QWidget* owner);
    ~frmVerInfo() override;

    // Takes the owner's always-on-top state and shows the window (modeless).
    void Open(bool ownerTopmost);

    QLabel* picIcon = nullptr;
    QLabel* lblAppName = nullptr;
    QLabel* lblVer = nullptr;
    QPlainTextEdit* txtInfo = nullptr;
    QLineEdit* txtURL = nullptr;
    QLineEdit* txtCopyright = nullptr;

  public slots:
    void OpenHomePage();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The help page given, or the one found beside the program or where it was installed.
    QString HelpFile() const;

    frmVerInfoPorts ports_;
};

}  // namespace saffrel
