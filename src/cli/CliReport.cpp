// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliReport.h"

#include <cstring>

#include "cli/CliJson.h"

namespace saffrel::cli {

// Lays out table labels and the error entry of a path. A label is padded to 22 characters plus one
// space, counted from its own start: "error" indented by 2 takes 7, gets 15 more, and its value
// begins at column 24.
void AppendTableLabel(std::string& out, int indent, const char* name) {
    const std::size_t start = out.size();
    out.append(static_cast<std::size_t>(indent), ' ');
    out += name;
    const std::size_t width = out.size() - start;
    if (width < 22) out.append(22 - width, ' ');
    out += ' ';
}

void AppendPathError(std::string& out, bool json, const QString& path, const QString& reason) {
    if (json) {
        JsonWriter writer(out);
        writer.BeginObject();
        writer.Key("path");
        writer.String(path);
        writer.Key("error");
        writer.String(reason);
        writer.EndObject();
        out += '\n';
    } else {
        out += path.toStdString();
        out += '\n';
        AppendTableLabel(out, 2, "error");
        AppendJsonString(out, reason);
        // The empty line closes the block.
        out += "\n\n";
    }
}

}  // namespace saffrel::cli
