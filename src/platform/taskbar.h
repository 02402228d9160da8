// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace Taskbar {
// Keeps a top-level window out of the task bar and the pager. Call before
// every show: X11 window managers are told through the window's state, which
// they drop whenever the window is hidden. On Windows the window is owned by
// a hidden one, which keeps it off the task bar and lets Wine hand it the
// keyboard under an X window manager.
void keepOff(QWidget *window);
} // namespace Taskbar
