#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The program is linked as Debian's hardening asks: its links to the
# libraries resolved at start (BIND_NOW) and then made read-only (RELRO).
# Usage: check-hardening.sh PROGRAM
program=$1
status=0
if ! readelf -d "$program" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW'; then
    echo "$program is not linked with -z now"
    status=1
fi
if ! readelf -lW "$program" | grep -q GNU_RELRO; then
    echo "$program has no RELRO segment"
    status=1
fi
[ $status -eq 0 ] && echo "$program: bind now, RELRO"
exit $status
