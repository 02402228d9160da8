// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The kiosk's low-level keyboard hook on Windows: the keys KioskKeys names
// never reach the shell while the program is in front. Elsewhere nothing
// (X11 has the keyboard grab instead).
namespace KeyboardHook {

// True when the hook is in place.
bool install();
void remove();

} // namespace KeyboardHook
