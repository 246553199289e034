// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace saffrel {

// The error numbers of the media service. They keep the values of the Windows media control
// interface's own codes, so a number read in a trace means what a Windows programmer expects.
enum class MciError : int {
    None = 0,
    UnrecognizedKeyword = 259,   // a word the command does not take, or words left over
    UnrecognizedCommand = 261,   // the first word is no command
    DeviceFailed = 262,          // the device broke down while it played or sought
    InvalidDeviceName = 263,     // no device is open under the alias
    MissingCommandString = 267,  // nothing but white space
    ParamOverflow = 268,         // a number too large for its field
    BadInteger = 270,            // a number with something other than digits in it
    MissingParameter = 273,      // the command ends before a word it needs
    UnsupportedFunction = 274,   // the device has no such thing (the picture of a sound file)
    FileNotFound = 275,          // no regular file at the path
    DeviceNotReady = 276,        // the media framework or the synthesizer is not available
    CannotUseAll = 279,          // "all" given to a command that takes one device
    DeviceLocked = 288,          // the one synthesizer already plays for another device
    DuplicateAlias = 289,        // a device is already open under the alias
    MissingDeviceName = 292,     // the command names no device
    BadTimeFormat = 293,         // a time format other than milliseconds
    NoClosingQuote = 294,        // a quoted path without its closing quote
    InvalidFile = 296,           // the file is not media that can be played
};

inline int ErrorNumber(MciError error) { return static_cast<int>(error); }

}  // namespace saffrel
