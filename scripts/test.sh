#!/usr/bin/env bash
# Builds the sanitizer tree and runs every test through CTest, then builds the
# plain Release tree, which must build without a warning too.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" test
cd "$top/build/test"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/lsan.supp}
ctest --output-on-failure -j "$(nproc)" "$@"
"$top/scripts/setup.sh" plain
