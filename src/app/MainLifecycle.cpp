// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainLifecycle.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "app/Application.h"
#include "core/MessageTexts.h"
#include "core/basFileControl.h"
#include "filelist/ApplyMode.h"
#include "filelist/FileLoader.h"
#include "filelist/FolderLoader.h"
#include "history/HistorySwitch.h"
#include "settings/SettingsStore.h"
#include "settings/StartupSettings.h"
#include "ui/WindowPlacement.h"

namespace saffrel {

namespace {

// Applies the geometry values that were read before a failing key, in the order they were read.
void ApplyWindowSettings(frmMain& window, const StartupSettings& read) {
    const WindowSettings& ws = read.window;
    const QString failedKey = read.failedStep == StartupStep::Window ? read.error->Key : QString();
    auto readBefore = [&](const QString& key) {
        static const QStringList order = {QStringLiteral("Top"),          QStringLiteral("Left"),
                                          QStringLiteral("WindowHeight"), QStringLiteral("WindowWidth"),
                                          QStringLiteral("Col1_Width"),   QStringLiteral("Col2_Width"),
                                          QStringLiteral("Col3_Width"),   QStringLiteral("Col4_Width"),
                                          QStringLiteral("Col5_Width"),   QStringLiteral("Col6_Width")};
        if (failedKey.isEmpty()) return true;
        return order.indexOf(key) < order.indexOf(failedKey);
    };
    const QRect builtIn = window.OuterGeometryTwips();
    TwipsRect wanted{builtIn.left(), builtIn.top(), builtIn.width(), builtIn.height()};
    if (readBefore(QStringLiteral("Top"))) wanted.top = ws.Top;
    if (readBefore(QStringLiteral("Left"))) wanted.left = ws.Left;
    if (readBefore(QStringLiteral("WindowHeight"))) wanted.height = ws.WindowHeight;
    if (readBefore(QStringLiteral("WindowWidth"))) wanted.width = ws.WindowWidth;
    // Kept on the available area of the screen it was stored on (the first screen when none holds
    // it), so that a window stored off every screen, or larger than one, can be reached and writes
    // back where it really is.
    const int tpp = window.TwipsPerPixel();
    const QPoint centre(
        static_cast<int>(std::clamp<qint64>((wanted.left + wanted.width / 2) / tpp, INT_MIN, INT_MAX)),
        static_cast<int>(std::clamp<qint64>((wanted.top + wanted.height / 2) / tpp, INT_MIN, INT_MAX)));
    const QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const TwipsRect placed = screen ? KeepOnArea(wanted, screen->availableGeometry(), tpp) : wanted;
    window.SetOuterTopTwips(static_cast<int>(placed.top));
    window.SetOuterLeftTwips(static_cast<int>(placed.left));
    window.SetOuterSizeTwips(static_cast<int>(placed.width), static_cast<int>(placed.height));
    std::array<int, 6> widths = window.ColumnWidthsTwips();
    for (size_t c = 0; c < widths.size(); ++c)
        if (readBefore(QStringLiteral("Col%1_Width").arg(c + 1))) widths[c] = ws.ColWidth[c];
    window.SetColumnWidthsTwips(widths);
    if (read.Complete(StartupStep::Window))
        window.SetOpenDialogSizeTwips(ws.OpenDialogWidth, ws.OpenDialogHeight);
}

void ShowInitialisationError(Application& program) {
    ShowMessage(program.interaction(), NoticeMessage(WindowNotice::InitialisationError));
}

}  // namespace

int CentredPosition(int screenPixels, int twipsPerPixel, int windowTwips) {
    const double value = static_cast<double>(screenPixels) * twipsPerPixel / 2.0 - windowTwips / 2.0;
    return static_cast<int>(std::nearbyint(value));  // the default rounding mode: half to even
}

bool RunStartupSequence(Application& program, const QString& executablePath, const QStringList& arguments) {
    Session& session = program.session();
    frmMain& window = program.window();
    window.SetShutdownHandler([&program] { RunShutdownSequence(program); });

    session.SettingsFilePath = SettingsFilePath(executablePath);
    const IniDocument ini = IniDocument::Load(session.SettingsFilePath);
    auto fail = [&program, &window] {
        ShowInitialisationError(program);
        window.close();  // the shutdown sequence rewrites the file from what was read so far
        return false;
    };

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenPx = screen ? screen->size() : QSize(1024, 768);
    const int tpp = window.TwipsPerPixel();
    const QRect builtIn = window.OuterGeometryTwips();
    const StartupSettings read =
        ReadStartupSettings(ini, CentredPosition(screenPx.height(), tpp, builtIn.height()),
                            CentredPosition(screenPx.width(), tpp, builtIn.width()));
    // What was read up to a refused value is what the shutdown sequence writes back.
    session.settings = read.settings;

    if (!read.Complete(StartupStep::SystemPaths)) return fail();

    session.OpenRegexLibrary();

    ApplyWindowSettings(window, read);
    if (!read.Complete(StartupStep::Window)) return fail();

    if (!read.Complete(StartupStep::Repeat)) return fail();
    window.SetRepeatState(read.repeat);

    if (!read.Complete(StartupStep::Remaining)) return fail();

    if (!read.Complete(StartupStep::Front)) return fail();
    window.SetFront(read.front);
    // Setting the stay-on-top state shows the window: a folder named on the command line is then
    // loaded in the window, behind its own progress window, instead of before the window exists.
    window.show();
    window.FocusList();

    if (!read.Complete(StartupStep::Extension)) return fail();
    // The history exists only while it is switched on: no file, no menu item otherwise.
    BindChangeJournal(session, session.settings.History == 1, program.reporter());
    window.SyncHistoryMenu();

    ShowModeText(session);

    if (!arguments.isEmpty()) ProcessCommandLine(program, arguments);
    // A terminate signal during the load closed the window, which wrote the settings back.
    return !window.HasClosed();
}

void ProcessCommandLine(Application& program, const QStringList& arguments) {
    Session& session = program.session();
    for (const QString& argument : arguments) {
        if (program.window().HasClosed()) return;
        if (argument.isEmpty()) continue;
        // A relative path whose working folder cannot be named is passed over, as an argument
        // that is no UTF-8 is.
        const std::optional<QString> path = AbsolutePath(argument);
        if (!path) continue;
        if (IsVisibleRegularFile(*path)) {
            LoadFile(session, *path, false, program.reporter());
            continue;
        }
        LoadFolderFromArgument(session, *path, program.reporter());
    }
}

void RunShutdownSequence(Application& program) {
    // The media device lets go of its file before anything else.
    program.player().Shutdown();
    Session& session = program.session();
    const frmMain& window = program.window();
    WindowState state;
    const QRect outer = window.OuterGeometryTwips();
    state.writeGeometry = !window.isMinimized() && !window.isMaximized();
    state.geometry.Top = outer.top();
    state.geometry.Left = outer.left();
    state.geometry.WindowHeight = outer.height();
    state.geometry.WindowWidth = outer.width();
    state.geometry.ColWidth = window.ColumnWidthsTwips();
    state.geometry.OpenDialogWidth = window.OpenDialogSizeTwips().width();
    state.geometry.OpenDialogHeight = window.OpenDialogSizeTwips().height();
    state.repeat = window.RepeatState();
    state.front = window.IsFront();
    // A failed write loses the settings only; the user hears once where they could not go, so that
    // a folder or link that cannot take the file does not go unnoticed run after run.
    if (!WriteAllSettings(session.SettingsFilePath, session.settings, state))
        std::fprintf(stderr, "saffrel: the settings could not be written to %s\n",
                     QFile::encodeName(session.SettingsFilePath).constData());
}

}  // namespace saffrel
