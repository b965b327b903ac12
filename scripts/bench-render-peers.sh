#!/usr/bin/env bash
# The render figures as ratios against Mesa's llvmpipe (the peers' render_peer:
# the same "menu" and "scene" frames through OSMesa and fixed-function OpenGL).
#
#   scripts/bench-render-peers.sh                 # 5 rounds, one-core rows on core 1
#   ROUNDS=9 CPU=4 scripts/bench-render-peers.sh
#   PEERS_DIR=/path/to/bench/peers scripts/bench-render-peers.sh
#
# A round runs, back to back: llvmpipe with LP_NUM_THREADS=1 and bench-render's
# threads:1 rows, both pinned to the same core; then llvmpipe with its default
# threads and bench-render's threads:0 rows, unpinned. Each program reports its
# own median of 5 repetitions. A ratio is ours over llvmpipe's frames/s within
# a round; the table gives the median over the rounds with the lowest and
# highest, so a busy neighbour slows both sides of a ratio alike.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
peers=${PEERS_DIR:-$top/../shared/bench/peers}
work=$(mktemp -d)
raw=$(mktemp)
trap 'rm -f "$raw"; rm -rf "$work"' EXIT
rounds=${ROUNDS:-5}
cpu=${CPU:-1}

if [ ! -f "$peers/src/render_peer.c" ]; then
    echo "no peers in $peers; set PEERS_DIR to the peers' folder" >&2
    exit 2
fi
if [ ! -f "$top/build/build.ninja" ]; then
    "$top/scripts/setup.sh" release >&2
fi
cmake --build "$top/build" --target bench-render >&2
# The peers' folder may be read-only: the peer is built in a copy.
cp -r "$peers/." "$work/" && chmod -R u+w "$work"
make -s -C "$work" build/render_peer >&2
mkdir -p "$work/out"

# Raised priority (when allowed) keeps the neighbours' builds off the pinned core while a figure is taken.
nice=()
if nice -n -20 true 2>/dev/null && [ "$(nice -n -20 nice)" = -20 ]; then nice=(nice -n -20); fi
pin=("${nice[@]}" taskset -c "$cpu")
# peer ROUND SUFFIX ENV...: llvmpipe's menu and scene frames/s.
peer() {
    local r=$1 suffix=$2; shift 2
    (cd "$work" && env -u LP_NUM_THREADS GALLIUM_DRIVER=llvmpipe "$@" build/render_peer llvmpipe x out 3 20 100 5) |
        awk -F'|' -v r="$r" -v s="$suffix" '$1 == "R" && ($2 == "render menu" || $2 == "render scene") {
                                                split($2, w, " "); print r, "llvmpipe_" w[2] s, $4 }' >>"$raw"
}
# ours ROUND THREADS LAUNCHER...: bench-render's menu and scene frames/s.
ours() {
    local r=$1 threads=$2; shift 2
    "$@" "$top/build/bin/bench-render" --benchmark_filter="^(menu|scene)/threads:$threads/" 2>&1 |
        awk -v r="$r" -v t="$threads" '/_median/ && match($0, /items_per_second=[0-9.]+[kMG]?/) {
                                          x = substr($0, RSTART + 17, RLENGTH - 17); u = substr(x, length(x))
                                          # Google Benchmark writes 1210 frames/s as "1.21k".
                                          m = u == "k" ? 1e3 : u == "M" ? 1e6 : u == "G" ? 1e9 : 1
                                          if (m > 1) x = substr(x, 1, length(x) - 1)
                                          split($1, name, "/"); print r, "ours_" name[1] "_" t, x * m }
                                      /ERROR/ { print "bench error: " $0 > "/dev/stderr"; exit 1 }' >>"$raw"
}
for r in $(seq 1 "$rounds"); do
    echo "round $r of $rounds" >&2
    peer "$r" _1 LP_NUM_THREADS=1 "${pin[@]}"
    ours "$r" 1 "${pin[@]}"
    peer "$r" _all "${nice[@]}"
    ours "$r" 0 "${nice[@]}"
done

echo "| frame | ours (frames/s) | llvmpipe (frames/s) | ratio (median of $rounds rounds) | lowest - highest ratio |"
echo "|---|---:|---:|---:|---|"
awk '
    { v[$1, $2] = $3; if ($1 > n) n = $1 }
    function median(a, m,    i, j, x) {
        for (i = 2; i <= m; i++) { x = a[i]; j = i - 1; while (j >= 1 && a[j] > x) { a[j + 1] = a[j]; j-- } a[j + 1] = x }
        return (m % 2) ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
    }
    function row(label, ours, peer,    r, a, b, q, lo, hi) {
        lo = 1e9; hi = 0
        for (r = 1; r <= n; r++) {
            a[r] = v[r, ours]; b[r] = v[r, peer]; q[r] = a[r] / b[r]
            if (q[r] < lo) lo = q[r]; if (q[r] > hi) hi = q[r]
        }
        printf "| %s | %.1f | %.1f | %.2fx | %.2f - %.2f |\n", label, median(a, n), median(b, n), median(q, n), lo, hi
    }
    END {
        row("scene, one core", "ours_scene_1", "llvmpipe_scene_1")
        row("scene, all cores", "ours_scene_0", "llvmpipe_scene_all")
        row("menu, one core", "ours_menu_1", "llvmpipe_menu_1")
        row("menu, all cores", "ours_menu_0", "llvmpipe_menu_all")
    }' "$raw"
