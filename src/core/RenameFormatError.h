// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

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

// Why the numbers of %counter% cannot be used.
enum class CounterFault {
    StartNotANumber,  // the start is no integer of 32 bits
    StepNotANumber,   // the step is no integer of 32 bits
    Overflow,         // a number of the run would leave the 32-bit range
};

struct CounterRefused {
    CounterFault fault = CounterFault::Overflow;
    qint64 start = 1;
    qint64 step = 1;
    qint64 position = 0;  // for Overflow: the 1-based position of the first number outside the range
};

}  // namespace saffrel
