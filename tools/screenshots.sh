#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Saves a picture of each of the four screens in docs/screenshots/, taken on
# a private X display (Xvfb) with a window manager (openbox), so the windows
# have their frames. Needs a build (make build) and the packages xvfb and
# openbox.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
display=:${SCREENSHOT_DISPLAY:-47}

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$wm" "$xvfb" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/tools/quiz_screenshots" docs/screenshots
