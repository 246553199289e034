// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saffrel {

// One row of the file list. Location, the full path, is the item's identity.
struct FileItem {
    QString RenameName;
    QString Title;
    QString Artist;
    QString Kind;
    QString SizeText;
    QString Location;
    bool Checked = false;
    bool Selected = false;
    QString IconKey;
};

// 1-based position in the list in display order; 0 means none.
using ItemIndex = int;

}  // namespace saffrel
