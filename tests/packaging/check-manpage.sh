#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders a manual page the way lintian does and fails on any complaint of
# man or groff, then checks that the rendered page says each given text (the
# parts that the configure fills in).
# Usage: check-manpage.sh PAGE [TEXT...]
page=$1
shift
# man-db's sandbox kills its own filters when a library is preloaded into
# them, as a build under faketime (reprotest's time variation) or fakeroot
# has it; the page is ours and read the same way without it.
export MAN_DISABLE_SECCOMP=1
complaints=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
if [ -n "$complaints" ]; then
    printf '%s\n' "$complaints"
    exit 1
fi
# Wide enough that no text the page is asked for is broken over two lines.
rendered=$(LC_ALL=C.UTF-8 MANWIDTH=250 man -E UTF-8 -l "$page" 2>/dev/null)
status=0
for text in "$@"; do
    if ! printf '%s\n' "$rendered" | grep -qF -- "$text"; then
        echo "$page does not say: $text"
        status=1
    fi
done
exit $status
