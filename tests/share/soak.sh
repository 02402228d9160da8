#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The share rig again and again, with more rows per writer, for what one
# run may miss (a race that comes one time in three): how many runs each
# row passed. Not run by CTest; for a developer, as root:
#
#   tests/share/soak.sh RUNS RESULTSPROBE [ROW...]
#
# SHARE_RIG_COUNT sets the rows per writer (here 200 unless given).
set -uo pipefail
runs=${1:?usage: soak.sh RUNS RESULTSPROBE [ROW...]}
probe=${2:?usage: soak.sh RUNS RESULTSPROBE [ROW...]}
shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export SHARE_RIG_COUNT=${SHARE_RIG_COUNT:-200}
log=$(mktemp /tmp/share-soak.XXXXXX)
for ((run = 1; run <= runs; run++)); do
    echo "run $run of $runs"
    "$here/share-rig.sh" --probe "$probe" "$@" | sed -n '/^ROW/,$p' | tail -n +2 | tee -a "$log"
    [ "${PIPESTATUS[0]}" -ne 77 ] || exit 77
done
echo
echo "passes of $runs runs, $SHARE_RIG_COUNT rows per writer:"
awk '{ rows[$1]; if ($3 == "pass") pass[$1]++ } END { for (r in rows) printf "  %-20s %d\n", r, pass[r] }' "$log" | sort
echo "each run's rows: $log"
