#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A command run as from a terminal of a logged-in desktop, whose services
# the tests must leave alone: the user's own X server with its window
# manager (scripts/x-display.sh) in DISPLAY, the desktop's session manager
# (xsm, its key where libICE puts it on such a desktop: in the runtime
# folder) in SESSION_MANAGER, a session bus (dbus-daemon --session) in
# DBUS_SESSION_BUS_ADDRESS, a runtime folder of mode 0700 in
# XDG_RUNTIME_DIR, and a Wayland compositor (weston, headless) on
# WAYLAND_DISPLAY=wayland-0 in that folder, as GNOME and KDE set them.
#
#   scripts/ci/desktop-session.sh -- command [argument...]
#
# ends with the command's status. After the command, it checks that the
# "user's" session is as it was: no client joined the session manager, no
# window is left on the user's display, and the runtime folder holds what it
# held, its ICE keys unchanged; each is the fault of a test that reached for
# the user's desktop, and ends the run with status 1 even if the command
# passed. Every process started here is ended by its
# id on the way out.
set -u
me=desktop-session
here=$(cd "$(dirname "$0")/../.." && pwd)

[ "${1:-}" = -- ] && [ $# -ge 2 ] || {
    echo "usage: $0 -- command [argument...]" >&2
    exit 2
}
shift

fail() {
    echo "$me: $*" >&2
    exit 125
}
for tool in xsm:x11-session-utils dbus-daemon:dbus xdotool:xdotool stdbuf:coreutils; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || fail "${tool%%:*} is missing (Debian package ${tool#*:})"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/desktop-session.XXXXXX") || fail "no temporary folder"
pids=()
stop_all() {
    local pid i n
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill -TERM "$pid" 2>/dev/null
        for ((n = 0; n < 100; n++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    pids=()
    rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# The runtime folder, as logind makes it.
export XDG_RUNTIME_DIR=$work/run
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# The session's programs keep no files of the user's real home.
session_home=$work/home
mkdir "$session_home"

# The user's display, held for as long as this script's pipe stays open.
coproc display_holder { exec "$here/scripts/x-display.sh" --hold; }
pids+=("$display_holder_PID")
IFS= read -r display <&"${display_holder[0]}" || fail "the user's display did not come up"
export DISPLAY=$display

# The session bus.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
    --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1 &
pids+=($!)
for ((i = 0; i < 200; i++)); do
    [ -s "$work/bus" ] && break
    sleep 0.05
done
[ -s "$work/bus" ] || fail "dbus-daemon did not start: $(cat "$work/dbus.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

# The Wayland session's compositor, where weston can run headless; the
# name alone otherwise, which is what a test that trusts it sees first.
export WAYLAND_DISPLAY=wayland-0
if command -v weston >/dev/null 2>&1; then
    HOME=$session_home weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" \
        --idle-time=0 </dev/null >"$work/weston.log" 2>&1 &
    pids+=($!)
    for ((i = 0; i < 200; i++)); do
        [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
        sleep 0.05
    done
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || echo "$me: weston did not start; WAYLAND_DISPLAY names no socket" >&2
fi

# The desktop's session manager, with no client of its own to start. libICE
# keeps its key in $XDG_RUNTIME_DIR/ICEauthority when ICEAUTHORITY is not
# set, as on the desktops that set neither.
: >"$session_home/.xsmstartup"
HOME=$session_home SM_SAVE_DIR=$session_home stdbuf -oL xsm -verbose \
    </dev/null >"$work/xsm.log" 2>&1 &
pids+=($!)
for ((i = 0; i < 400; i++)); do
    SESSION_MANAGER=$(sed -n 's/^setenv SESSION_MANAGER //p' "$work/xsm.log")
    [ -n "$SESSION_MANAGER" ] && break
    sleep 0.05
done
[ -n "$SESSION_MANAGER" ] || fail "xsm did not start: $(cat "$work/xsm.log")"
export SESSION_MANAGER
[ -s "$XDG_RUNTIME_DIR/ICEauthority" ] || fail "xsm's key is not in $XDG_RUNTIME_DIR/ICEauthority"
unset ICEAUTHORITY

# The windows on the user's display before the command: openbox's and xsm's.
user_windows() {
    xdotool search --onlyvisible --name '.' 2>/dev/null | sort
}
windows_before=$(user_windows)
# The runtime folder as the session left it: a test's own session manager
# or compositor must keep its keys and sockets elsewhere.
runtime_state() {
    (cd "$XDG_RUNTIME_DIR" && find . -mindepth 1 -maxdepth 1 | sort && cksum ICEauthority)
}
runtime_before=$(runtime_state)

echo "$me: DISPLAY=$DISPLAY SESSION_MANAGER=$SESSION_MANAGER" >&2
echo "$me: DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR WAYLAND_DISPLAY=$WAYLAND_DISPLAY" >&2
"$@" &
wait $!
status=$?

intruders=0
if grep -q 'REGISTER CLIENT' "$work/xsm.log"; then
    echo "$me: a client joined the user's session manager:" >&2
    grep -B2 -A4 'REGISTER CLIENT' "$work/xsm.log" | head -n 40 >&2
    intruders=1
fi
windows_after=$(user_windows)
if [ "$windows_after" != "$windows_before" ]; then
    echo "$me: windows left on the user's display $DISPLAY:" >&2
    comm -13 <(echo "$windows_before") <(echo "$windows_after") | while read -r w; do
        echo "    $w $(xdotool getwindowname "$w" 2>/dev/null)" >&2
    done
    intruders=1
fi
runtime_after=$(runtime_state)
if [ "$runtime_after" != "$runtime_before" ]; then
    echo "$me: the user's runtime folder $XDG_RUNTIME_DIR changed:" >&2
    diff <(echo "$runtime_before") <(echo "$runtime_after") | sed 's/^/    /' >&2
    intruders=1
fi
[ "$status" -eq 0 ] && [ "$intruders" -ne 0 ] && status=1
exit "$status"
