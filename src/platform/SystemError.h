// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saffrel {

// The system's description of an errno, as the user reads it.
QString SystemErrorText(int error);

// The number, a space and the description: how an unexpected error is shown.
QString ErrnoText(int error);

}  // namespace saffrel
