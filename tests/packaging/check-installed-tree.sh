#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a scratch root, as the package lays it out under
# /usr, and has AppStream check the whole tree: the metadata together with
# the menu entry it launches and the icon.
# Usage: check-installed-tree.sh CMAKE BUILD-DIR SCRATCH-DIR
cmake=$1
build=$2
root=$3
rm -rf "$root"
if ! DESTDIR="$root" "$cmake" --install "$build" --prefix /usr >"$root.log" 2>&1; then
    cat "$root.log"
    exit 1
fi
appstreamcli validate-tree --no-net --strict "$root"
status=$?
rm -rf "$root" "$root.log"
exit $status
