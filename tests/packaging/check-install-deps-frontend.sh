#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The install scripts, run by a user who is not root, must hand
# DEBIAN_FRONTEND=noninteractive to apt-get through sudo, whose env_reset
# drops what was set in front of it. Everything they would run is a
# stand-in that only writes down what it was given: nothing is installed.
# Usage: check-install-deps-frontend.sh SOURCE-DIR SCRATCH-DIR
source=$1
scratch=$2
# shellcheck source=tests/packaging/stand-ins.sh
. "$(dirname "$0")/stand-ins.sh"
# sudo as Debian configures it: the command gets a fresh environment.
# shellcheck disable=SC2016
# sudo -v (the rights, checked first) answers yes.
stand_in sudo 'if [ "$1" = -v ]; then exit 0; fi; exec env -i PATH="$PATH" "$@"'
stand_in install 'exit 0'
stand_in apt-get "echo \"\$* DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-unset}\" >>'$log'"
status=0
for script in scripts/install-deps.sh scripts/windows/install-deps.sh; do
    rm -f "$log"
    set -- run
    [ "$script" = scripts/install-deps.sh ] || set --
    if ! PATH="$scratch/bin:$PATH" bash "$source/$script" "$@" >"$scratch/out" 2>&1; then
        echo "$script failed:"
        cat "$scratch/out"
        status=1
        continue
    fi
    installs=$(grep -E '(^| )install ' "$log" 2>/dev/null)
    if [ -z "$installs" ]; then
        echo "$script never ran apt-get install"
        status=1
    elif echo "$installs" | grep -qv 'DEBIAN_FRONTEND=noninteractive$'; then
        echo "$script ran apt-get install without DEBIAN_FRONTEND=noninteractive:"
        echo "$installs"
        status=1
    else
        echo "$script: apt-get install got DEBIAN_FRONTEND=noninteractive"
    fi
done
# The CI scripts run as root on a machine nobody watches, without sudo: each
# apt-get install there either carries the variable on its line or comes
# after the script exports it.
for script in .ci/run scripts/ci/clean-root.sh; do
    bad=$(awk '/^[[:space:]]*export DEBIAN_FRONTEND=noninteractive/ { exported = 1 }
        /apt-get([[:space:]]+-[^[:space:]]+)*[[:space:]]+install/ && !/^[[:space:]]*#/ \
            && !/fail "/ && !exported && !/DEBIAN_FRONTEND=noninteractive/ {
            print FILENAME ":" FNR ": " $0 }' "$source/$script")
    if [ -n "$bad" ]; then
        echo "$script runs apt-get install without DEBIAN_FRONTEND=noninteractive:"
        echo "$bad"
        status=1
    else
        echo "$script: every apt-get install gets DEBIAN_FRONTEND=noninteractive"
    fi
done
rm -rf "$scratch"
exit $status
