// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QByteArray>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QToolButton>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>

namespace saffrel::test {

// A control of a window by its program name, as a user's tool would find it. A missing control ends
// the test at once: every later check would read a null pointer.
template <typename T>
T* Control(const QObject& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    if (!found) {
        std::fprintf(stderr, "no control named %s\n", name.toUtf8().constData());
        std::abort();
    }
    return found;
}

template <typename T>
T* Control(const QObject& window, const char* name) {
    return Control<T>(window, QString::fromLatin1(name));
}

inline QAction* Action(const QObject& window, const char* name) { return Control<QAction>(window, name); }
inline QMenu* Menu(const QObject& window, const char* name) { return Control<QMenu>(window, name); }
// Toolbar buttons 1 to 9.
inline QToolButton* ToolButton(const QObject& window, int number) {
    return Control<QToolButton>(window, QStringLiteral("tbrButton%1").arg(number));
}
// Status bar panels 1 to 4.
inline QLabel* Panel(const QObject& window, int number) {
    return Control<QLabel>(window, QStringLiteral("panel%1").arg(number));
}

}  // namespace saffrel::test
