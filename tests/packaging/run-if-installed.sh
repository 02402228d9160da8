#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a check whose tool may be missing from the machine: CTest then counts
# the check as skipped (exit code 77), not as passed.
# Usage: run-if-installed.sh TOOL DEBIAN-PACKAGE COMMAND [ARGUMENT...]
tool=$1
package=$2
shift 2
if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (Debian package $package): check skipped"
    exit 77
fi
exec "$@"
