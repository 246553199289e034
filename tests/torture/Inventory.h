// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saffrel::torture {

// Writes "SHA256 NAME" for every entry of folder, one a line, sorted by name. Answers an error
// text, or empty.
QString WriteInventory(const QString& folder, const QString& outPath);

// Proves from the inventory before the run, the other program's log and the inventory after it
// that no content was lost or replaced, prints the figures, and answers whether all is well.
bool Verify(const QString& beforePath, const QString& logPath, const QString& afterPath);

}  // namespace saffrel::torture
