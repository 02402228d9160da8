#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `make windows`: the program for 64-bit Windows, cross-built on Debian with
# MinGW-w64 against a Qt built for Windows from Debian's own source, tested
# under Wine, and packed as an installer and a portable archive.
#
#   1. installs what is missing (scripts/windows/install-deps.sh);
#   2. builds Qt for Windows, once: it is kept in
#      ${XDG_CACHE_HOME:-~/.cache}/quiz-informatica/ (build-qt.sh), and Qt
#      Charts over it, kept beside it (build-qtcharts.sh);
#   3. builds the program and its tests in build-windows/;
#   4. runs the whole test suite under Wine, in a Wine prefix of its own
#      (build-windows/wine) on a private X display with openbox;
#   5. makes build-windows/quiz-informatica-<version>-setup.exe and
#      build-windows/quiz-informatica-<version>-windows-x64.zip (package.sh);
#   6. tests both under Wine (test-installer.sh);
#   7. runs the suite and the tests of step 6 again in a Wine virtual
#      desktop, where Wine and not openbox places, activates and focuses
#      the windows.
#
# JOBS sets the parallel jobs (default: the number of processors),
# WINDOWS_BUILD_DIR the build folder, QUIZ_CACHE_DIR the cache folder.
set -eEuo pipefail
trap 'echo "$(basename "$0"): failed at line $LINENO: $BASH_COMMAND" >&2' ERR
source "$(dirname "$0")/env.sh"
source "$windows_dir/wine.sh"
build=${WINDOWS_BUILD_DIR:-$repo_dir/build-windows}

"$windows_dir/install-deps.sh"
qt=$("$windows_dir/build-qt.sh" | tail -n 1)
echo "Qt for Windows: $qt"
# Qt Charts, for the staff's report: built over that Qt, kept beside it.
charts=$("$windows_dir/build-qtcharts.sh" | tail -n 1)
echo "Qt Charts for Windows: $charts"

cmake -S "$repo_dir" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DCMAKE_PREFIX_PATH="$qt;$charts" -DCMAKE_FIND_ROOT_PATH="$qt;$charts" \
    -DQT_ADDITIONAL_PACKAGES_PREFIX_PATH="$charts" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DQUIZ_WARNINGS_AS_ERRORS=ON -DQUIZ_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$windows_dir/wine-run.sh"
cmake --build "$build" --parallel "$jobs"

trap wine_stop EXIT
wine_up "$build/wine"
# The Wine prefix is the tests' own: they may register a program for .pps
# and write the guide's folder there.
export QUIZ_WINDOWS_FOR_TESTS=1
(cd "$build" && ctest --output-on-failure --parallel "$jobs")

"$windows_dir/package.sh" "$build"
"$windows_dir/test-installer.sh" "$build"

echo "The tests again in a Wine virtual desktop"
wine_stop
wine_up "$build/wine" 1280x1024
(cd "$build" && ctest --output-on-failure --parallel "$jobs")
"$windows_dir/test-installer.sh" "$build"
