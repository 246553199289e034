// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saffrel::torture {

// Fills folder with count MP3 files whose ID3 titles collide, differ only in letter case, come in
// NFC and NFD, run over the name limit, or carry characters that a rename name may not; every file's
// content is its own. Writes beside it (in listFolder) "ours.list", the files' paths separated by
// NUL, and "pool.list", the names another program should fight over, one a line.
// Answers an error text, empty on success.
QString MakeFiles(const QString& folder, const QString& listFolder, int count, unsigned seed);

}  // namespace saffrel::torture
