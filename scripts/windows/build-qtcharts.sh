#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt Charts for Windows from Debian's own qt6-charts source, the
# version of the host's, against the Qt for Windows of build-qt.sh, into a
# folder of the cache beside it. A finished build is reused; an interrupted
# one starts again from a clean folder. Prints the prefix.
set -eEuo pipefail
trap 'echo "$(basename "$0"): failed at line $LINENO: $BASH_COMMAND" >&2' ERR
source "$(dirname "$0")/env.sh"

qt=$("$windows_dir/build-qt.sh" | tail -n 1)
prefix=$(charts_prefix)
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

# Qt's own toolchain file reads the Qt build and the compiler's toolchain
# it was made with; the module goes to its own prefix.
build_debian_source "Qt Charts" qt6-charts "$(charts_version)" "$prefix" \
    "$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake

touch "$prefix/.complete"
echo "$prefix"
