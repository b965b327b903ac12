#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer and the sanitizers, then runs
# each for SECONDS (default 60) from a corpus written by the project's writers.
# Usage: [JOBS=n] [TARGETS="xml text ..."] scripts/fuzz.sh [SECONDS]
# TARGETS names the targets to build and run (without "fuzz_"); default all.
set -euo pipefail
seconds=${1:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
# The whole test tree is built first, unless only chosen targets are fuzzed.
[ -n "${TARGETS:-}" ] || "$top/scripts/setup.sh" test >/dev/null
out="$top/build/fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNEROVANE_SANITIZE=ON -DNEROVANE_FUZZ=ON -DNEROVANE_BENCH=OFF -DNEROVANE_WERROR=ON >/dev/null
targets=()
for t in ${TARGETS:-}; do targets+=("fuzz-$t" "fuzz-replay-$t"); done
cmake --build "$out" -j "$(nproc)" ${targets[@]+--target "${targets[@]}"}
# The tests' suppressions: leaks inside system libraries are not the project's findings.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/lsan.supp}
# JOBS targets run side by side (default 1); each target's line is printed when it ends.
jobs=${JOBS:-1}
run_target() {
    local target=$1 name corpus log result execs
    name=$(basename "$target")
    corpus="$out/corpus/${name#fuzz-}"
    mkdir -p "$corpus"
    "$out/bin/fuzz-replay-${name#fuzz-}" --write-corpus "$corpus"
    log="$out/$name.log"
    if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$out/$name-" "$corpus" >"$log" 2>&1; then
        result=ok
    else
        result=CRASH
    fi
    execs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -n1)
    printf '%-28s %-6s executions: %s\n' "$name" "$result" "${execs:-?}"
    [ "$result" = ok ]
}
status=0
running=0
for target in "$out"/bin/fuzz-*; do
    case "$(basename "$target")" in fuzz-replay-*) continue ;; esac
    if [ -n "${TARGETS:-}" ] && [[ " $TARGETS " != *" $(basename "$target" | sed 's/^fuzz-//') "* ]]; then continue; fi
    if [ "$running" -ge "$jobs" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
exit $status
