// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace saffrel {

class Application;

// The start-up sequence of the main window, in its fixed order: settings, regular-expression library,
// geometry, columns, player, the remaining settings, always-on-top (which shows the window), apply
// mode, and the command-line arguments. Any failure on the way shows the initialisation error, runs
// the shutdown sequence (which repairs the settings file) and returns false; false also when the
// window was closed on the way (a terminate signal during the load): the program has ended then.
bool RunStartupSequence(Application& program, const QString& executablePath, const QStringList& arguments);

// Writes every setting back; runs whenever the main window closes.
void RunShutdownSequence(Application& program);

// The command-line arguments, one path each as the shell split them: files are added, anything else
// is searched as a folder; the list is never cleared by them.
void ProcessCommandLine(Application& program, const QStringList& arguments);

// The default top (or left) that centres the built-in window on the screen, rounded half to even.
int CentredPosition(int screenPixels, int twipsPerPixel, int windowTwips);

}  // namespace saffrel
