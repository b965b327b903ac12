#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer and the sanitizers, then runs
# each for SECONDS (default 60) from a corpus written by the project's writers.
set -euo pipefail
seconds=${1:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" test >/dev/null
out="$top/build/fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNEROVANE_SANITIZE=ON -DNEROVANE_FUZZ=ON -DNEROVANE_BENCH=OFF -DNEROVANE_WERROR=ON >/dev/null
cmake --build "$out" -j "$(nproc)"
# The tests' suppressions: leaks inside system libraries are not the project's findings.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/lsan.supp}
status=0
for target in "$out"/bin/fuzz-*; do
    name=$(basename "$target")
    case "$name" in fuzz-replay-*) continue ;; esac
    corpus="$out/corpus/${name#fuzz-}"
    mkdir -p "$corpus"
    "$out/bin/fuzz-replay-${name#fuzz-}" --write-corpus "$corpus"
    log="$out/$name.log"
    if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$out/$name-" "$corpus" >"$log" 2>&1; then
        result=ok
    else
        result=CRASH; status=1
    fi
    execs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -n1)
    printf '%-28s %-6s executions: %s\n' "$name" "$result" "${execs:-?}"
done
exit $status
