// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemError.h"

#include <cstring>

namespace saffrel {

// Looks up the errno with strerror and decodes the bytes by the locale's 8-bit encoding into a
// QString.
QString SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString ErrnoText(int error) { return QString::number(error) + QLatin1Char(' ') + SystemErrorText(error); }

}  // namespace saffrel
