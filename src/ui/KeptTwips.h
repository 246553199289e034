// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <optional>

namespace saffrel {

// A length the settings give in twips and the window holds in whole pixels. Pixels cannot hold
// every twip value (2300 twips are 153.3 pixels at 15 twips a pixel), so a length that still has
// the pixels it was given reports the twips it was given: a value nobody changed is written back
// exactly as it was read. One that changed reports its pixels in twips.
class KeptTwips {
  public:
    void Request(int twips) { requested_ = twips; }
    std::optional<int> Requested() const { return requested_; }

    // The pixels the requested twips land on, rounded to the nearest.
    static int Px(int twips, int twipsPerPixel);
    // The twips for the pixels the length has now, in 64 bits: a stored value may be any 32-bit
    // number, and pixels times twips per pixel need not fit in an int.
    qint64 Twips(int px, int twipsPerPixel) const;

  private:
    std::optional<int> requested_;
};

}  // namespace saffrel
