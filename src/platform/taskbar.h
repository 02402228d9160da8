// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace Taskbar {
// Keeps a top-level window out of the task bar and the pager. Call before
// every show: X11 window managers are told through the window's state, which
// they drop whenever the window is hidden. On Windows a tool window never has
// a task-bar button, so there is nothing to do.
void keepOff(QWidget *window);
} // namespace Taskbar
