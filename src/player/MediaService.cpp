// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MediaService.h"

#include <utility>

#include "player/MciInterpreter.h"

namespace saffrel {

// Wraps a device factory made from the options in an interpreter, which the caller then owns
// alone.
std::unique_ptr<MciService> MakeMediaService(MediaPlatformOptions options) {
    return std::make_unique<MciInterpreter>(MakeGstMediaDeviceFactory(std::move(options)));
}

}  // namespace saffrel
