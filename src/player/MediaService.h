// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/GstMediaDevice.h"
#include "player/MciService.h"

namespace saffrel {

// The media service of the program: the command interpreter over GStreamer devices.
std::unique_ptr<MciService> MakeMediaService(MediaPlatformOptions options);

}  // namespace saffrel
