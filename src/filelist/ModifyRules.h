// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/EventPacer.h"
#include "platform/RegexLibrary.h"
#include "settings/Settings.h"

namespace saffrel {

// Runs the modify rules of the settings over one rename name, in their fixed order: invalid
// characters, the five find/replace pairs, then Narrow, Wide, Lower, Upper, Proper. The name is
// changed in place and also returned. regex is the opened regular-expression library, or null when it
// is not available; without it, pairs stored in regular-expression mode are left out. The pacer lets
// pending window events run now and then; no message is ever shown.
QString ModifyName(QString& name, const Settings& settings, const RegexLibrary* regex, EventPacer& pacer);

}  // namespace saffrel
