#pragma once

#include <QString>

#include "headless/HeadlessWindow.h"
#include "filelist/Session.h"

namespace saffrel::cli {

// A session over the settings file the window program uses: SAFFREL_SETTINGS, or the one beside
// the executables. Settings that do not convert keep their defaults; the warning goes to stderr.
struct HeadlessSession {
    HeadlessSession();
    HeadlessInteraction ui;
    HeadlessView view;
    CollectingReporter reporter;
    Session session;
};

}  // namespace saffrel::cli
