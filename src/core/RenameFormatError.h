// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saffrel {

// Why a rename-name format was refused.
enum class RenameFormatFault {
    UnknownField,  // %name% with a name that is not a field
    Brackets,      // a "]" without its "[", a "[" inside another or one left open
    Percent,       // a "%" that opens no field and is not doubled
};

struct RenameFormatError {
    RenameFormatFault fault = RenameFormatFault::Percent;
    QString field;  // for UnknownField: the field as written, percent signs included
};

}  // namespace saffrel
