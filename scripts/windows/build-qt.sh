#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for Windows from Debian's own qt6-base source, the version of the
# host Qt, into the user's cache. A finished build is reused; a build that was
# interrupted is started again from a clean folder. Prints the prefix.
set -eEuo pipefail
trap 'echo "$(basename "$0"): failed at line $LINENO: $BASH_COMMAND" >&2' ERR
source "$(dirname "$0")/env.sh"

prefix=$(qt_prefix)
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

build_debian_source "Qt" qt6-base "$(qt_version)" "$prefix" "$toolchain_file" "${qt_options[@]}"

printf '%s\n' "${qt_options[@]}" >"$prefix/.options"
touch "$prefix/.complete"
echo "$prefix"
