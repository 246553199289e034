// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>
#include <string>

namespace saffrel {

// Appends the text as a JSON string literal in UTF-8. Quotes, backslashes and control characters
// are escaped, and so are U+2028 and U+2029, so that a record stays on one line for readers that
// take those as line ends. An unpaired UTF-16 surrogate, which a damaged tag can hold, is written as
// a \u escape, so that no text is silently altered.
void AppendJsonString(std::string& out, QStringView text);

}  // namespace saffrel
