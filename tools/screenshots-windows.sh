#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Saves the pictures of the Windows build in docs/screenshots/windows/: the
# four screens and the test screen's three message boxes, on the windows
# platform under Wine, on a private X display with a window manager. Needs
# `make windows` first (the build in build-windows/ and its Wine prefix).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows/env.sh
source scripts/windows/wine.sh
build=$(realpath "${WINDOWS_BUILD_DIR:-build-windows}")
[ -f "$build/quiz_screenshots.exe" ] || { echo "no Windows build in $build: run make windows" >&2; exit 1; }

# Wine lends Windows programs the host's fonts, and a host face of the same
# name as one the program carries may be drawn in its place (the host's
# Liberation Sans of another release, say). Windows has none of them: the
# pictures show the program's own.
fonts_conf=$(mktemp)
trap 'wine_stop; rm -f "$fonts_conf"' EXIT
cat >"$fonts_conf" <<'EOF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont>
    <rejectfont>
      <pattern><patelt name="family"><string>Liberation Sans</string></patelt></pattern>
      <pattern><patelt name="family"><string>Dancing Script</string></patelt></pattern>
    </rejectfont>
  </selectfont>
</fontconfig>
EOF
export FONTCONFIG_FILE=$fonts_conf
wine_display
wine_start "$build/wine"
export WINEPATH=$(wine_path_for "$(qt_prefix)")
mkdir -p docs/screenshots/windows
QT_QPA_PLATFORM=windows "$windows_dir/wine-run.sh" "$build/quiz_screenshots.exe" --boxes \
    "$(wine_windows_path "$PWD/docs/screenshots/windows")"
