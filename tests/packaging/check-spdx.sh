#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source, build and script file of ours names its licence in an SPDX
# line near its top. Outside a git checkout (a source tarball) there is no
# list of our files to go by, and the check is skipped.
set -eu
cd "$1"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || exit 77
missing=0
for f in $(git ls-files '*.cpp' '*.h' '*.h.in' '*.cmake' '*.sh' '*.nsi' 'CMakeLists.txt' '*/CMakeLists.txt' Makefile .ci/run); do
    if ! head -n 5 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
        echo "no SPDX line: $f"
        missing=1
    fi
done
exit $missing
