#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The upstream tarball (scripts/dist.sh) is the same bytes for whoever makes
# it: made twice from the commit checked out, the second time by a user
# whose git has another tar.umask and converts line ends (core.autocrlf),
# in another time zone with another umask, the two are equal; its files
# are the commit's under quiz-informatica-VERSION/, with the commit's time,
# and without debian/.
#   check-dist.sh SOURCE_DIR WORK_DIR VERSION
# Skipped (77) outside a git checkout, as in a build from the tarball.
set -eu
src=$1
work=$2
version=$3
# The source folder's own checkout, not one it was unpacked inside.
top=$(git -C "$src" rev-parse --show-toplevel 2>/dev/null || true)
[ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$(cd "$src" && pwd -P)" ] || {
    echo "not a git checkout: nothing to make a tarball of"
    exit 77
}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
rm -rf "$work"
mkdir -p "$work/first" "$work/second"
first=$("$src/scripts/dist.sh" HEAD "$work/first")
second=$(umask 077 && TZ=Pacific/Kiritimati GIT_CONFIG_COUNT=2 \
    GIT_CONFIG_KEY_0=tar.umask GIT_CONFIG_VALUE_0=0077 \
    GIT_CONFIG_KEY_1=core.autocrlf GIT_CONFIG_VALUE_1=true \
    "$src/scripts/dist.sh" HEAD "$work/second")
[ "$(basename "$first")" = "quiz-informatica_$version.orig.tar.gz" ] ||
    fail "the tarball is named $(basename "$first"), not quiz-informatica_$version.orig.tar.gz"
cmp -s "$first" "$second" || fail "two tarballs of the same commit differ: $first $second"

listing=$work/listing
TZ=UTC tar -tvzf "$first" --full-time >"$listing"
grep -v " quiz-informatica-$version/" "$listing" | grep . && fail "entries outside quiz-informatica-$version/"
grep -q " quiz-informatica-$version/debian/" "$listing" && fail "debian/ is in the upstream tarball"
grep -q " quiz-informatica-$version/CMakeLists.txt\$" "$listing" || fail "CMakeLists.txt is not in the tarball"
when=$(TZ=UTC git -C "$src" log -1 --format=%cd --date=format-local:'%Y-%m-%d %H:%M:%S' HEAD)
others=$(grep -v -F " $when " "$listing" | head -n 3)
[ -z "$others" ] || fail "entries without the commit's time ($when): $others"
exit $((failures > 0))
