// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saffrel::torture {

// Makes count files in folder and moves each into destination, which lies on another file system,
// while another thread appends to them by name, as a download or a log writer does. Afterwards every
// file must be in exactly one place, holding every append that reported success. Prints its figures
// and answers whether nothing was lost.
bool AppendDuringMove(const QString& folder, const QString& destination, int count, unsigned seed);

}  // namespace saffrel::torture
