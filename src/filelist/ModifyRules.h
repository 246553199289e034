#pragma once

#include <QString>

#include "platform/Interaction.h"
#include "settings/Settings.h"

namespace saffrel {

// Runs the modify rules of the settings over one rename name, in their fixed order: invalid
// characters, the five find/replace pairs, then Narrow, Wide, Lower, Upper, Proper. The name is
// changed in place and also returned. regexAvailable says whether the regular-expression library
// could be opened; without it, pairs stored in regular-expression mode are left out. ui only gets
// the chance to let pending window events run, never a message.
QString ModifyName(QString& name, const Settings& settings, bool regexAvailable, Interaction& ui);

}  // namespace saffrel
