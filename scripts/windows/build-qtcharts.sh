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

version=$(charts_version)
work=$cache_root/work-$(basename "$prefix")
rm -rf "$work" "$prefix"
mkdir -p "$work"
echo "Building Qt Charts $version for Windows in $work" >&2

(
    cd "$work"
    apt-get source --only-source "qt6-charts=$version" >&2
)
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-charts-*' | head -n 1)

# Qt's own toolchain file reads the Qt build and the compiler's toolchain
# it was made with; the module goes to its own prefix.
cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >&2
cmake --build "$work/build" --parallel "$jobs" >&2
cmake --install "$work/build" >&2

touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
