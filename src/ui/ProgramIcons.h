// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

namespace saffrel {

// The icon theme's picture for `themeName`, else `fallback`, made available at `size` pixels so
// that a picture with only small forms is not drawn smaller than its neighbours.
QIcon IconAtSize(const QString& themeName, const QIcon& fallback, int size);

// A gear for the options: the platform's standard pictures have none.
QIcon GearIcon();

}  // namespace saffrel
