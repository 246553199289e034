// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/ItemReadAhead.h"

#include "settings/ExtensionSettings.h"

namespace saffrel {

ItemReadAhead::ItemReadAhead(const std::vector<QString>& paths, const Settings& settings, std::size_t threads)
    : paths_(paths), settings_(settings) {
    if (threads <= 1 || paths.size() < 2) return;
    // The readers learn the settings they need now: the settings stay with the list's thread.
    const bool extraFormats = settings.ExtraFormats == 1;
    const TextEncoding encoding = TextEncodingOf(settings);
    ahead_.emplace(paths.size(), threads, [&paths, extraFormats, encoding](std::size_t i) {
        return ReadForItem(paths[i], extraFormats, encoding);
    });
}

FileItemResult ItemReadAhead::Make(std::size_t index) {
    if (!ahead_) return MakeFileItem(paths_[index], settings_);
    while (next_ < index) ahead_->Take(next_++);
    const FileReading reading = ahead_->Take(next_++);
    return MakeFileItemFromReading(paths_[index], settings_, reading);
}

}  // namespace saffrel
