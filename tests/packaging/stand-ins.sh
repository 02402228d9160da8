# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the checks of the install scripts: a clean $scratch whose bin
# holds the stand-ins the scripts run instead of the machine's own, a user
# who is not root, no package installed yet, and stand_in to write more.
# The caller sets scratch first; log is where its apt-get writes down.
# shellcheck shell=sh disable=SC2034,SC2154
rm -rf "$scratch"
mkdir -p "$scratch/bin"
log="$scratch/apt-get.log"
stand_in() { # name, body
    printf '#!/bin/sh\n%s\n' "$2" >"$scratch/bin/$1"
    chmod +x "$scratch/bin/$1"
}
# shellcheck disable=SC2016 # the stand-ins expand their own variables
stand_in id 'if [ "$1" = -u ]; then echo 1000; else exec /usr/bin/id "$@"; fi'
stand_in dpkg-query 'exit 1'
