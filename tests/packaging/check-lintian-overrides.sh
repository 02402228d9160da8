#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into scratch roots under several prefixes: lintian's
# overrides for the package are in the /usr tree only, the rest alike in all.
# Usage: check-lintian-overrides.sh CMAKE BUILD-DIR SCRATCH-DIR
cmake=$1
build=$2
scratch=$3
overrides=share/lintian/overrides/quiz-informatica
rm -rf "$scratch"
status=0
for prefix in /usr /usr/local /opt/quiz-informatica; do
    root="$scratch/root$(echo "$prefix" | tr / _)"
    if ! DESTDIR="$root" "$cmake" --install "$build" --prefix "$prefix" >"$scratch.log" 2>&1; then
        cat "$scratch.log"
        exit 1
    fi
    if [ ! -x "$root$prefix/bin/quiz-informatica" ]; then
        echo "$prefix: the program was not installed"
        status=1
    fi
    if [ "$prefix" = /usr ]; then
        [ -f "$root$prefix/$overrides" ] || { echo "$prefix: no $overrides"; status=1; }
    elif [ -e "$root$prefix/share/lintian" ]; then
        echo "$prefix: lintian's folder installed there:"
        find "$root$prefix/share/lintian"
        status=1
    fi
done
[ $status -eq 0 ] && echo "lintian's overrides only under /usr"
rm -rf "$scratch" "$scratch.log"
exit $status
