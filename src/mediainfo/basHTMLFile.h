// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <span>

#include "mediainfo/basMediaInfo.h"
#include "platform/CodePage.h"

namespace saffrel {

class ReaderFile;

struct HTMLTitleResult {
    QString title;
    std::optional<ReadError> error;  // the page could not be opened or read
};

// The page title found in the bytes of a page: decoded by its byte-order mark or its declared
// charset (the 8-bit encoding given when it declares none, or one the system cannot convert), line ends
// removed, then the text between the first
// "<title>" and the first "</title>" after it, compared without regard to ASCII case.
QString ParseHTMLTitle(std::span<const std::byte> bytes, TextEncoding encoding = TextEncoding::Cp932);

// ParseHTMLTitle over at most the first kReaderByteLimit bytes of the file at path.
HTMLTitleResult ReadHTMLTitle(const QString& path, TextEncoding encoding = TextEncoding::Cp932);
// The same over a file the caller opened.
HTMLTitleResult ReadHTMLTitle(ReaderFile& file, TextEncoding encoding = TextEncoding::Cp932);

}  // namespace saffrel
