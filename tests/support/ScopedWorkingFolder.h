// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>
#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdlib>

namespace saffrel::test {

// Makes a folder whose name is given as bytes (so it may be no UTF-8) inside parent and runs in it
// until destroyed, then goes back to the folder the process ran in. The folder itself stays, for
// the parent's temporary folder to take away. Children forked meanwhile start in it too.
// Check entered() before relying on it.
class ScopedWorkingFolder {
  public:
    ScopedWorkingFolder(const QString& parent, const QByteArray& name)
        : path_(QFile::encodeName(parent) + '/' + name) {
        char* previous = ::getcwd(nullptr, 0);
        previous_ = previous ? QByteArray(previous) : QByteArray("/");
        std::free(previous);
        entered_ = ::mkdir(path_.constData(), 0700) == 0 && ::chdir(path_.constData()) == 0;
    }
    ~ScopedWorkingFolder() {
        if (entered_ && ::chdir(previous_.constData()) != 0)
            std::abort();  // every later test would run elsewhere
    }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

    // The folder was made and the process runs in it.
    bool entered() const { return entered_; }
    // The folder's path, byte for byte.
    const QByteArray& path() const { return path_; }

  private:
    QByteArray path_;
    QByteArray previous_;
    bool entered_ = false;
};

}  // namespace saffrel::test
