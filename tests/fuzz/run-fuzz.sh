#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the question-file fuzzer with clang and runs it for a bounded time
# over the seed corpus: run-fuzz.sh SOURCE_DIR BUILD_DIR [SECONDS].
# Exits 77 (skipped) where clang is not installed.
set -eu
source_dir=$1
build_dir=$2
seconds=${3:-${QUIZ_FUZZ_SECONDS:-60}}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "SKIP: clang++ is not installed (scripts/install-deps.sh test installs it)"
    exit 77
fi
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build_dir.configure.log" 2>&1 \
    || { cat "$build_dir.configure.log"; exit 1; }
cmake --build "$build_dir" --parallel 2
# New inputs go to a corpus of the build's own; the seeds stay as checked in.
mkdir -p "$build_dir/corpus"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$build_dir/fuzz_questionfile" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 "$build_dir/corpus" "$source_dir/corpus"
