#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test on an X display of its own, with the openbox window manager,
# as a candidate's desktop is: windows framed, activated and focused by a
# window manager, real double-clicks and key auto-repeat. The display is
# private to the run and goes with it.
set -eu
for tool in Xvfb openbox xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is missing: run scripts/install-deps.sh test" >&2
        exit 1
    fi
done

work=$(mktemp -d)
# Waits up to ten seconds for a condition, showing `log` if it never holds.
wait_for() {
    log=$1
    shift
    i=0
    until "$@"; do
        i=$((i + 1))
        if [ $i -gt 200 ]; then
            cat "$log" >&2
            exit 1
        fi
        sleep 0.05
    done
}
cleanup() {
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
    [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The server picks a free display and writes its number on fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
wait_for "$work/xvfb.log" test -s "$work/display"
DISPLAY=:$(cat "$work/display")
export DISPLAY

# openbox with its own empty settings, not the user's.
HOME="$work" XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
wm_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
wait_for "$work/openbox.log" wm_ready

QT_QPA_PLATFORM=xcb "$@"
