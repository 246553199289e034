// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/KeptTwips.h"

#include <cmath>

namespace saffrel {

// Converts twips to pixels, counting a factor of 0 or less as 1, and back: 2300 at 15 gives 153
// pixels, which return as the requested 2300, not as 2295.
int KeptTwips::Px(int twips, int twipsPerPixel) {
    return static_cast<int>(
        std::lround(static_cast<double>(twips) / (twipsPerPixel > 0 ? twipsPerPixel : 1)));
}

qint64 KeptTwips::Twips(int px, int twipsPerPixel) const {
    return requested_ && Px(*requested_, twipsPerPixel) == px ? *requested_ : qint64{px} * twipsPerPixel;
}

}  // namespace saffrel
