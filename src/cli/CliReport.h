// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>

namespace saffrel::cli {

// The label of one "name value" line of the table output: indented, and padded so that the values
// of a block line up.
void AppendTableLabel(std::string& out, int indent, const char* name);

// A path that could not be read or loaded, as every command reports it: a JSON object with "path"
// and "error", or a table block of the path and its error line.
void AppendPathError(std::string& out, bool json, const QString& path, const QString& reason);

}  // namespace saffrel::cli
