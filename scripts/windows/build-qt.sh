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

version=$(qt_version)
work=$cache_root/work-$(qt_key)
rm -rf "$work" "$prefix"
mkdir -p "$work"
echo "Building Qt $version for Windows in $work" >&2

(
    cd "$work"
    # The exact version of the host Qt: the cross build runs its tools.
    apt-get source --only-source "qt6-base=$version" >&2
)
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)

cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${qt_options[@]}" >&2
cmake --build "$work/build" --parallel "$jobs" >&2
cmake --install "$work/build" >&2

printf '%s\n' "${qt_options[@]}" >"$prefix/.options"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
