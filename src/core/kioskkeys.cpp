// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/kioskkeys.h"

namespace KioskKeys {

// Lets a key through unless the program is in front; then Windows keys are eaten alone, Tab and F4
// with Alt, Escape with Alt or Ctrl.
bool eats(const Key &key)
{
    if (!key.programInFront)
        return false;
    switch (key.virtualKey) {
    case LeftWindows:
    case RightWindows:
        return true;
    case Tab:
    case F4:
        return key.altDown;
    case Escape:
        return key.altDown || key.ctrlDown;
    default:
        return false;
    }
}

} // namespace KioskKeys
