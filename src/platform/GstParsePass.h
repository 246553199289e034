// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace saffrel::gst {

// Milliseconds of a file our own parsers do not know (MPEG program streams among them), from a
// pipeline that demuxes and parses but never decodes: from the first buffer to the end of the last
// of a pass through the whole file (a stream that starts later than 0 counts from its start), or,
// when the pass fails or takes longer than timeoutMs, the demuxer's estimate.
// Empty when the framework cannot read the file at all.
std::optional<qint64> ParsePassLengthMs(const QString& path, int timeoutMs);

}  // namespace saffrel::gst
