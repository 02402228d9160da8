#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ends xsm's session as a user does at the end of the day: its "Shutdown"
# button, "With Checkpoint" in its menu, a name for the session in the box
# that opens (the save "Both" and the interaction "Any" as the box offers
# them), then the box's own "Shutdown". Real pointer and keys on DISPLAY,
# through xdotool.
#
#   tests/support/xsm-shutdown.sh SESSION-NAME
#
# Each step waits for what the one before opens; a press whose menu did not
# open in time (a busy machine) is made again. Status 0 once the box's
# "Shutdown" has been pressed, 1 when xsm never got that far.
set -u
name=$1

# The first window whose title is matched by the pattern, waited for up to
# ten seconds.
window() {
    local id i
    for ((i = 0; i < 200; i++)); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}
visible() {
    xdotool search --onlyvisible --name "" 2>/dev/null | wc -l
}

main=$(window '^xsm: ') || exit 1
# Above every other window (the program's own cover lies over it, centred
# as xsm's is) and ready for the pointer.
raise() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowraise "$1"
}
raise "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"
# Where the buttons lie in xsm's window: "Shutdown" second in the second
# row, its menu's first item just below it.
bx=$((X + 141)) by=$((Y + 28))
for attempt in 1 2 3 4 5; do
    raise "$main"
    before=$(visible)
    xdotool mousemove "$bx" "$by" mousedown 1
    for ((i = 0; i < 200 && $(visible) <= before; i++)); do sleep 0.05; done
    # The menu highlights the item the pointer moves onto.
    xdotool mousemove $((bx + 12)) $((by + 23))
    xdotool mousemove $((bx + 22)) $((by + 29)) mouseup 1
    if dialog=$(window '^Shutdown$'); then
        break
    fi
    dialog=
done
[ -n "${dialog:-}" ] || exit 1
raise "$dialog"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
# The name box has the keyboard as the box opens.
xdotool mousemove $((X + 170)) $((Y - 3)) click 1
xdotool type --delay 20 "$name"
xdotool mousemove $((X + 47)) $((Y + 116)) click 1
