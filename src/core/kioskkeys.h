// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Which keys the kiosk keeps from the system on Windows, where a low-level
// keyboard hook sees every key before the shell does: those that switch to
// another window (Alt+Tab, Alt+Esc), open the Start menu (Ctrl+Esc, the
// Windows keys) or close the window (Alt+F4). Only while a window of the
// program is in front: at another program's window, keys are its own.
// Ctrl+Alt+Del never reaches a hook.
namespace KioskKeys {

// Windows' virtual-key codes of the keys the rules name.
enum VirtualKey : quint32 {
    Tab = 0x09,
    Escape = 0x1b,
    LeftWindows = 0x5b,
    RightWindows = 0x5c,
    F4 = 0x73,
};

struct Key
{
    quint32 virtualKey;
    bool altDown; // as the hook tells it (LLKHF_ALTDOWN)
    bool ctrlDown;
    bool programInFront;
};

bool eats(const Key &key);

} // namespace KioskKeys
