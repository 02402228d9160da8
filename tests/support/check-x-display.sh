#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The private X display of scripts/x-display.sh, and the scripts that take
# one from it:
#   check-x-display.sh SOURCE_DIR helper|screenshots|wine
# helper       the helper itself, running a command or holding a display;
# screenshots  tools/screenshots.sh, with a probe in the place of the tool;
# wine         scripts/windows/wine.sh's wine_display and wine_stop, as the
#              Windows scripts use them.
# Each part is run as it works, stopped by a signal at every stage of its
# first second, and given a display or a window manager that cannot come up.
# Every run is a process group of its own (setsid), so what a run leaves is
# found by that group's id, never by a program's name: other displays of
# other runs live on this machine. Not through the shell's job control: with
# it, bash forgets now and then a job that ended at once (its `wait` says
# "No record of process"), and a run's status was lost. Without it, bash
# starts what runs in the background with INT ignored, which env gives back.
set -u
# make test runs every test with the offscreen platform; the parts are
# checked for what they themselves set, from an environment without it.
unset QT_QPA_PLATFORM
src=$(cd "$1" && pwd)
part=$2
helper=$src/scripts/x-display.sh
failures=0
work=$(mktemp -d)
# Only this shell's own end: a child killed before it became its program
# would run the trap too.
trap '[ "$BASHPID" = $$ ] && rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The probe stands in for the program run on the display: it writes down
# what it finds there, then sleeps and ends as told.
probe=$work/probe
cat >"$probe" <<'EOF'
#!/bin/sh
{
    echo "pid=$$"
    echo "display=${DISPLAY:-}"
    echo "platform=${QT_QPA_PLATFORM:-}"
    xprop -root _NET_DESKTOP_GEOMETRY _NET_NUMBER_OF_DESKTOPS
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK | sed -n 's/.*window id # //p')
    [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME
} >"$PROBE_OUT.part" 2>&1
mv "$PROBE_OUT.part" "$PROBE_OUT"
[ "${PROBE_SLEEP:-0}" = 0 ] || exec sleep "$PROBE_SLEEP"
exit "${PROBE_STATUS:-0}"
EOF
chmod +x "$probe"

# A user whose own openbox settings would show: seven desktops, not four.
user=$work/user
mkdir -p "$user/.config/openbox"
cat >"$user/.config/openbox/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc"><desktops><number>7</number></desktops></openbox_config>
EOF

# path_farm DIR NAME [FILE]: a folder for PATH with every program of ours
# but NAME, or with FILE as NAME.
path_farm() {
    local dir=$1 name=$2 replacement=${3:-} d f
    mkdir -p "$dir"
    [ -n "$replacement" ] && ln -s "$replacement" "$dir/$name"
    local IFS=:
    for d in $PATH; do
        for f in "$d"/*; do
            [ "${f##*/}" = "$name" ] || ln -s "$f" "$dir/${f##*/}" 2>/dev/null
        done
    done
}
path_farm "$work/path-without-xvfb" Xvfb
printf '#!/bin/sh\necho "this openbox cannot start" >&2\nexit 1\n' >"$work/openbox-broken"
chmod +x "$work/openbox-broken"
path_farm "$work/path-broken-wm" openbox "$work/openbox-broken"

# The part under test, in the background with the probe as its program;
# PROBE_OUT names the probe's record.
screenshots_build=$work/build
mkdir -p "$screenshots_build/tools"
ln -s "$probe" "$screenshots_build/tools/quiz_screenshots"
start() {
    local errors=$PROBE_OUT.stderr
    case $part in
        helper) setsid env --default-signal=INT "$helper" -- "$probe" 2>"$errors" & ;;
        screenshots) BUILD_DIR=$screenshots_build setsid env --default-signal=INT \
            "$src/tools/screenshots.sh" 2>"$errors" & ;;
        wine) setsid env --default-signal=INT bash -c 'set -eEuo pipefail
              source "$1/scripts/windows/wine.sh"
              trap wine_stop EXIT
              wine_display
              "$2"' _ "$src" "$probe" 2>"$errors" & ;;
    esac
    run=$!
}

# The processes of group $1 still running, but `except`, one "pid args" a line.
left_in() {
    ps -eo pid=,pgid=,stat=,args= | awk -v g="$1" -v except="${2:-}" \
        '$2 == g && $3 !~ /^Z/ && $1 != except { $2 = ""; $3 = ""; print }'
}
# A failure if the run left anything; what it left is then ended, by id.
check_nothing_left() {
    local what=$1 except=${2:-} left pid
    left=$(left_in "$run" "$except")
    if [ -n "$left" ]; then
        fail "$what: left running: $(echo $left)"
        for pid in $(awk '{ print $1 }' <<<"$left"); do
            kill -KILL "$pid" 2>/dev/null
        done
    fi
    [ -z "$except" ] || kill -KILL "$except" 2>/dev/null
}
# The run's status, once it ends (ended by KILL, and a failure, if it takes
# more than a minute).
finish() {
    local i
    for ((i = 0; i < 1200; i++)); do
        kill -0 "$run" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$run" 2>/dev/null; then
        fail "$1: still running a minute after it should have ended"
        kill -KILL "$run"
    fi
    wait "$run"
}
# Waits until a process called $1 runs in the run's group ("probe": until the
# probe has written its record).
wait_for_stage() {
    local stage=$1 i
    for ((i = 0; i < 600; i++)); do
        if [ "$stage" = probe ]; then
            [ -s "$PROBE_OUT" ] && return 0
        elif ps -eo pgid=,comm= | awk -v g="$run" -v c="$stage" '$1 == g && $2 == c { f = 1 } END { exit !f }'; then
            return 0
        fi
        kill -0 "$run" 2>/dev/null || return 1
        sleep 0.02
    done
    return 1
}

case $part in
    helper) geometry="1280, 1024" platform= ;;
    screenshots) geometry="1024, 768" platform=xcb ;;
    wine) geometry="1024, 768" platform= ;;
    *) echo "unknown part $part" >&2; exit 2 ;;
esac

# It works: the program runs on a display of its own, managed by openbox
# with none of the user's settings, and its status is the run's.
export PROBE_OUT=$work/works
HOME=$user XDG_CONFIG_HOME=$user/.config PROBE_STATUS=7 start
finish works
status=$?
record=$(cat "$PROBE_OUT" 2>/dev/null)
[ $status -eq 7 ] || fail "works: status $status, not the program's 7: $(cat "$PROBE_OUT.stderr")"
grep -q '^display=:[0-9]' <<<"$record" || fail "works: no display: $record"
grep -q '_NET_WM_NAME(UTF8_STRING) = "Openbox"' <<<"$record" || fail "works: openbox does not manage the display: $record"
grep -qF "_NET_DESKTOP_GEOMETRY(CARDINAL) = $geometry" <<<"$record" || fail "works: not a $geometry screen: $record"
grep -q '_NET_NUMBER_OF_DESKTOPS(CARDINAL) = 4' <<<"$record" || fail "works: the user's openbox settings apply: $record"
grep -qx "platform=$platform" <<<"$record" || fail "works: platform not '$platform': $record"
check_nothing_left works

# Stopped at every stage of its start: the moment it starts, while the
# server starts, while the window manager starts, while the program runs,
# and at moments through its first second. TERM and HUP come to the run's
# own id, as from kill or a session that ends; INT comes to the whole group,
# as Ctrl+C in a terminal sends it.
n=0
for stop in TERM:now TERM:Xvfb TERM:openbox TERM:probe TERM:0.1 TERM:0.25 TERM:0.5 TERM:0.75 TERM:1 \
    HUP:Xvfb HUP:openbox HUP:probe INT:Xvfb INT:probe; do
    signal=${stop%%:*}
    stage=${stop#*:}
    n=$((n + 1))
    export PROBE_OUT=$work/stopped-$n
    PROBE_SLEEP=60 start
    case $stage in
        now) ;;
        [0-9]*) sleep "$stage" ;;
        *) wait_for_stage "$stage" || fail "$stop: never reached $stage: $(cat "$PROBE_OUT.stderr")" ;;
    esac
    if [ "$signal" = INT ]; then
        kill -s INT -- "-$run"
    else
        kill -s "$signal" "$run"
    fi
    finish "$stop"
    status=$?
    [ $status -ne 0 ] || fail "$stop: status 0 after a $signal"
    # The Windows scripts' own program is theirs to end, not the display's.
    program=
    [ "$part" = wine ] && [ -s "$PROBE_OUT" ] && program=$(sed -n 's/^pid=//p' "$PROBE_OUT")
    check_nothing_left "$stop" "$program"
done

# A display or a window manager that cannot come up: said, a failure, no
# program run, nothing left.
cases=("no Xvfb in PATH:PATH=$work/path-without-xvfb" "a window manager that cannot start:PATH=$work/path-broken-wm")
[ "$part" = helper ] && cases+=("a screen Xvfb refuses:SCREEN=foo")
for case in "${cases[@]}"; do
    what=${case%%:*}
    setting=${case#*:}
    export PROBE_OUT=$work/cannot-$RANDOM
    case $setting in
        PATH=*) PATH=${setting#PATH=} start ;;
        SCREEN=*) setsid env --default-signal=INT "$helper" --screen "${setting#SCREEN=}" -- "$probe" 2>"$PROBE_OUT.stderr" & run=$! ;;
    esac
    finish "$what"
    status=$?
    [ $status -ne 0 ] || fail "$what: status 0"
    [ ! -e "$PROBE_OUT" ] || fail "$what: the program ran: $(cat "$PROBE_OUT")"
    grep -qi 'display\|Xvfb\|window manager\|openbox' "$PROBE_OUT.stderr" \
        || fail "$what: no word of why: '$(cat "$PROBE_OUT.stderr")'"
    check_nothing_left "$what"
done

if [ "$part" = helper ]; then
    # Holding a display: its name, then the display until the input ends.
    coproc HOLD { exec setsid env --default-signal=INT "$helper" --hold; }
    hold_pid=$HOLD_PID
    hold_in=${HOLD[1]}
    IFS= read -r name <&"${HOLD[0]}"
    [[ $name =~ ^:[0-9]+$ ]] || fail "hold: not a display name: '$name'"
    DISPLAY=$name xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
        || fail "hold: no window manager on $name"
    run=$(ps -o pgid= -p "$hold_pid" | tr -d ' ')
    exec {hold_in}>&-
    wait "$hold_pid"
    status=$?
    [ $status -eq 0 ] || fail "hold: status $status at the end of its input"
    check_nothing_left hold

    # Stopped while it holds the display, in the middle of reading.
    coproc HOLD { exec setsid env --default-signal=INT "$helper" --hold; }
    hold_pid=$HOLD_PID
    IFS= read -r name <&"${HOLD[0]}"
    run=$(ps -o pgid= -p "$hold_pid" | tr -d ' ')
    kill -TERM "$hold_pid"
    wait "$hold_pid"
    status=$?
    [ $status -ne 0 ] || fail "hold: status 0 after a TERM"
    check_nothing_left "hold, stopped"

    # Standard input reaches the program; two displays side by side differ.
    out=$(echo given | "$helper" -- cat)
    [ "$out" = given ] || fail "input: the program read '$out'"
    displays=$("$helper" -- sh -c 'echo "$DISPLAY"; "$1" -- sh -c "echo \$DISPLAY"' _ "$helper" | sort -u | wc -l)
    [ "$displays" -eq 2 ] || fail "side by side: $displays displays, not 2"
fi

if [ $failures -gt 0 ]; then
    echo "$part: $failures failures" >&2
    exit 1
fi
echo "$part: all checks passed"
