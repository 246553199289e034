// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "filelist/FolderLoader.h"
#include "filelist/ReadAhead.h"

namespace saffrel {

// Builds the items of a load's work list in its order while reader threads read the files ahead.
// The items come out exactly as MakeFileItem builds them one after another; with one thread it is
// that plain loop.
class ItemReadAhead {
  public:
    // The paths and the settings must outlive this object and stay unchanged while it lives.
    ItemReadAhead(const std::vector<QString>& paths, const Settings& settings,
                  std::size_t threads = ReadThreadCount());

    // The item of paths[index]. Indexes must rise; the paths between two of them are passed over.
    FileItemResult Make(std::size_t index);

  private:
    const std::vector<QString>& paths_;
    const Settings& settings_;
    std::optional<ReadAhead<FileReading>> ahead_;
    std::size_t next_ = 0;  // the next index the read-ahead hands out
};

}  // namespace saffrel
