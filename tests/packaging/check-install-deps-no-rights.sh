#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A user who may not use sudo, and a machine without sudo at all: the
# install script must say, in Italian and in English, to ask an
# administrator, print the one apt-get command to run, run nothing and end
# with status 1. Everything it would run is a stand-in; nothing is installed.
# Usage: check-install-deps-no-rights.sh SOURCE-DIR SCRATCH-DIR
source=$1
scratch=$2
# shellcheck source=tests/packaging/stand-ins.sh
. "$(dirname "$0")/stand-ins.sh"
stand_in apt-get "echo \"\$*\" >>'$log'"
status=0
for case in not-a-sudoer no-sudo; do
    rm -f "$log" "$scratch/bin/sudo"
    if [ "$case" = not-a-sudoer ]; then
        # As Debian's sudo answers a user who is not in the sudoers file.
        stand_in sudo 'echo "docente is not in the sudoers file." >&2; exit 1'
        path="$scratch/bin:$PATH"
    else
        # Only the stand-ins and what bash needs: no sudo anywhere.
        for tool in bash cat grep; do ln -sf "$(command -v $tool)" "$scratch/bin/$tool"; done
        path="$scratch/bin"
    fi
    PATH="$path" bash "$source/scripts/install-deps.sh" run >"$scratch/out" 2>&1
    code=$?
    if [ $code -ne 1 ]; then
        echo "$case: ended with status $code, not 1"
        status=1
    fi
    if [ -s "$log" ]; then
        echo "$case: ran apt-get $(cat "$log")"
        status=1
    fi
    for text in "Chiedete a un amministratore" "Ask an administrator" \
        "sudo apt-get update && sudo apt-get install --no-install-recommends cmake make"; do
        if ! grep -qF "$text" "$scratch/out"; then
            echo "$case: the message lacks \"$text\":"
            cat "$scratch/out"
            status=1
        fi
    done
    [ $status -eq 0 ] && echo "$case: told to ask an administrator, with the command"
done
rm -rf "$scratch"
exit $status
