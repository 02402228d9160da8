#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private X display with the openbox window manager, as a candidate's
# desktop has one: windows framed, activated and focused by a window manager,
# real double-clicks and key auto-repeat.
#
#   scripts/x-display.sh [--screen WxHxD] -- command [argument...]
#       runs the command with DISPLAY naming the display and ends with the
#       command's status;
#   scripts/x-display.sh [--screen WxHxD] --hold
#       writes the display's name (":N") as one line on its standard output
#       once the window manager manages it, then keeps the display until its
#       standard input ends (so a caller that dies takes the display with it)
#       or until it is stopped with TERM, INT or HUP.
#
# The screen is 1280x1024x24 unless --screen names another. The server picks
# a free display number itself (-displayfd), so any number of these run side
# by side. openbox runs with a home and XDG folders of its own, empty, so the
# user's settings never apply; the system's defaults in /etc/xdg stay, since
# without them openbox has no mouse bindings at all.
#
# Every process started here is ended, by its id, however the helper ends: at
# the command's end, on an error, on TERM, INT or HUP at any moment. When the
# display or the window manager does not come up, it says why on standard
# error and ends with status 125, without running the command.
set -u

me=x-display
usage() {
    echo "usage: $0 [--screen WxHxD] -- command [argument...]" >&2
    echo "       $0 [--screen WxHxD] --hold" >&2
    exit 2
}

screen=1280x1024x24
mode=
while [ $# -gt 0 ]; do
    case $1 in
        --screen)
            [ $# -ge 2 ] || usage
            screen=$2
            shift 2
            ;;
        --hold)
            mode=hold
            shift
            ;;
        --)
            [ -z "$mode" ] && [ $# -ge 2 ] || usage
            mode=run
            shift
            break
            ;;
        *) usage ;;
    esac
done
[ -n "$mode" ] || usage

work=
# What this shell started and still runs, newest first: the command before
# the window manager before the server. Asking the shell rather than keeping
# a list also covers a process started an instant before a signal, whose id
# was not yet written down.
started() {
    jobs -pr | tac
}
# Each process gets TERM, then after five seconds KILL, and is collected.
stop_all() {
    local pid i
    # A child between its fork and its program has these traps too: it
    # leaves the ending to this shell.
    [ "$BASHPID" = $$ ] || return 0
    # A signal may come in the middle of `IFS= read`.
    local IFS=$' \t\n'
    for pid in $(started); do
        kill -TERM "$pid" 2>/dev/null
        for ((i = 0; i < 100; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    if [ -n "$work" ]; then
        rm -rf "$work"
        work=
    fi
}
on_signal() {
    if [ "$BASHPID" != $$ ]; then
        trap - EXIT "$1"
        kill -s "$1" "$BASHPID"
    fi
    trap '' TERM INT HUP PIPE
    stop_all
    # Ends by the same signal, so the caller sees how it ended.
    trap - EXIT "$1"
    kill -s "$1" $$
}
trap stop_all EXIT
for signal in TERM INT HUP PIPE; do
    # shellcheck disable=SC2064
    trap "on_signal $signal" $signal
done

fail() {
    echo "$me: $1" >&2
    if [ $# -gt 1 ] && [ -s "$2" ]; then
        tail -n 20 "$2" | sed 's/^/    /' >&2
    fi
    exit 125
}
for tool in Xvfb:xvfb openbox:openbox xprop:x11-utils; do
    command -v "${tool%%:*}" >/dev/null 2>&1 \
        || fail "${tool%%:*} is missing (Debian package ${tool#*:})"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/x-display.XXXXXX") || fail "no temporary folder"
mkdir "$work/home" "$work/config" "$work/data" "$work/cache"

# Waits up to twenty seconds, in steps of 50 ms, until `ready` holds, and
# fails at once if the process `pid` ends first.
wait_until() {
    local pid=$1 what=$2 log=$3 ready=$4 i
    for ((i = 0; i < 400; i++)); do
        "$ready" && return 0
        kill -0 "$pid" 2>/dev/null || fail "$what ended before it was ready:" "$log"
        sleep 0.05
    done
    fail "$what not ready after 20 seconds:" "$log"
}

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
    3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
server=$!
number=
display_written() {
    read -r number 2>/dev/null <"$work/display" && [[ $number =~ ^[0-9]+$ ]]
}
wait_until "$server" "the X server (Xvfb -screen 0 $screen)" "$work/xvfb.log" display_written
display=:$number

# openbox runs its --startup command once it has set up the screen and taken
# the windows already there; the mark that command leaves says openbox got
# that far, while what it set up may still wait in its output buffer.
HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_CACHE_HOME="$work/cache" DISPLAY=$display \
    openbox --sm-disable --startup "touch $(printf '%q' "$work/wm-started")" \
    </dev/null >"$work/openbox.log" 2>&1 &
wm=$!
# Managing the screen as a program sees it: the mark, then on the server the
# check window named on the root and naming itself and its window manager,
# and the desktops with their geometry and work area, the last things openbox
# sets up before its mark.
wm_managing() {
    [ -e "$work/wm-started" ] || return 1
    local root check
    root=$(DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK _NET_NUMBER_OF_DESKTOPS \
        _NET_CURRENT_DESKTOP _NET_DESKTOP_GEOMETRY _NET_WORKAREA 2>/dev/null) || return 1
    grep -q 'not found' <<<"$root" && return 1
    check=$(sed -n 's/^_NET_SUPPORTING_WM_CHECK(WINDOW): window id # //p' <<<"$root")
    [ -n "$check" ] || return 1
    DISPLAY=$display xprop -id "$check" _NET_SUPPORTING_WM_CHECK _NET_WM_NAME 2>/dev/null \
        | grep -c -e "window id # $check\$" -e '_NET_WM_NAME(UTF8_STRING) = "..*"' | grep -qx 2
}
wait_until "$wm" "the window manager (openbox on $display)" "$work/openbox.log" wm_managing

if [ "$mode" = hold ]; then
    printf '%s\n' "$display" || exit 125
    exec >/dev/null
    while IFS= read -r _; do :; done
    exit 0
fi

# In the background, so that a signal is seen at once, not at the command's
# end; standard input stays the caller's.
DISPLAY=$display "$@" <&0 &
wait $!
exit $?
