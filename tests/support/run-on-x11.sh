#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test on the xcb platform, on an X display of its own with the
# openbox window manager (scripts/x-display.sh), as a candidate's desktop
# is: windows framed, activated and focused by a window manager, real
# double-clicks and key auto-repeat. The display is private to the run and
# goes with it.
exec "$(dirname "$0")/../../scripts/x-display.sh" --screen 1280x1024x24 -- env QT_QPA_PLATFORM=xcb "$@"
