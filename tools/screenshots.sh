#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Saves a picture of each of the four screens in docs/screenshots/, taken on
# a private X display with a window manager (scripts/x-display.sh), so the
# windows have their frames. Needs a build (make build) and the packages
# xvfb, openbox and x11-utils.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
tool=$build/tools/quiz_screenshots
[ -x "$tool" ] || { echo "screenshots.sh: no $tool: run make build" >&2; exit 1; }
exec scripts/x-display.sh --screen 1024x768x24 -- env QT_QPA_PLATFORM=xcb "$tool" docs/screenshots
