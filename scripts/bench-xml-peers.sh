#!/usr/bin/env bash
# The XML figures as ratios against pugixml (the peers' xml_peer: load_buffer
# of the same generated window descriptions).
#
#   scripts/bench-xml-peers.sh                    # 5 rounds on core 1
#   ROUNDS=9 CPU=4 scripts/bench-xml-peers.sh
#   BENCH_XML=/path/to/other/bench-xml scripts/bench-xml-peers.sh   # another build's reader
#   PEERS_DIR=/path/to/bench/peers scripts/bench-xml-peers.sh
#
# A round runs bench-xml's XML_large and XML_small rows (default heap, then
# freed memory kept) and xml_peer back to back, pinned to the same core. Each
# program reports its own median over its repetitions. A ratio is ours over
# pugixml's MB/s within a round; the table gives the median over the rounds
# with the lowest and highest, so a busy neighbour slows both sides alike.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
peers=${PEERS_DIR:-$top/../shared/bench/peers}
work=$(mktemp -d)
raw=$(mktemp)
trap 'rm -f "$raw"; rm -rf "$work"' EXIT
rounds=${ROUNDS:-5}
cpu=${CPU:-1}
bench=${BENCH_XML:-$top/build/bin/bench-xml}

if [ ! -f "$peers/src/xml_peer.cpp" ]; then
    echo "no peers in $peers; set PEERS_DIR to the peers' folder" >&2
    exit 2
fi
if [ -z "${BENCH_XML:-}" ]; then
    if [ ! -f "$top/build/build.ninja" ]; then
        "$top/scripts/setup.sh" release >&2
    fi
    cmake --build "$top/build" --target bench-xml >&2
fi
# The peers' folder may be read-only: the peer is built in a copy.
cp -r "$peers/." "$work/" && chmod -R u+w "$work"
make -s -C "$work" build/xml_peer >&2
mkdir -p "$work/data"

# Raised priority (when allowed) keeps the neighbours' builds off the pinned core while a figure is taken.
nice=()
if nice -n -20 true 2>/dev/null && [ "$(nice -n -20 nice)" = -20 ]; then nice=(nice -n -20); fi
pin=("${nice[@]}" taskset -c "$cpu")
# peer ROUND: pugixml's MB/s for each document and heap.
peer() {
    "${pin[@]}" "$work/build/xml_peer" "$work/data" |
        awk -F'|' -v r="$1" '$1 == "R" && $2 == "xml parse" && $3 !~ /in place/ {
                                 name = ($3 ~ /1 MB/ ? "large" : "small") ($3 ~ /kept/ ? "_kept" : "")
                                 print r, "peer_" name, $4 }' >>"$raw"
}
# ours ROUND: bench-xml's MB/s and tree bytes per document byte.
ours() {
    "${pin[@]}" "$bench" --benchmark_filter='^XML_(large|small)(_kept_heap)?/' 2>&1 |
        awk -v r="$1" '/_median/ && match($0, /MB\/s=[0-9.]+[kMG]?/) {
                           x = substr($0, RSTART + 5, RLENGTH - 5); u = substr(x, length(x))
                           # Google Benchmark writes 1,150 MB/s as "1.15k".
                           m = u == "k" ? 1e3 : u == "M" ? 1e6 : u == "G" ? 1e9 : 1
                           if (m > 1) x = substr(x, 1, length(x) - 1)
                           split($1, name, "/"); sub(/_heap$/, "", name[1]); sub(/^XML_/, "", name[1])
                           print r, "ours_" name[1], x * m
                           if (match($0, /tree_bytes_per_byte=[0-9.]+/)) print r, "tree_" name[1], substr($0, RSTART + 20, RLENGTH - 20) }
                       /ERROR/ { print "bench error: " $0 > "/dev/stderr"; exit 1 }' >>"$raw"
}
for r in $(seq 1 "$rounds"); do
    echo "round $r of $rounds" >&2
    ours "$r"
    peer "$r"
done

echo "| document, heap | ours (MB/s) | pugixml (MB/s) | ratio (median of $rounds rounds) | lowest - highest ratio | tree bytes per document byte |"
echo "|---|---:|---:|---:|---|---:|"
awk '
    { v[$1, $2] = $3; if ($1 > n) n = $1 }
    function median(a, m,    i, j, x) {
        for (i = 2; i <= m; i++) { x = a[i]; j = i - 1; while (j >= 1 && a[j] > x) { a[j + 1] = a[j]; j-- } a[j + 1] = x }
        return (m % 2) ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
    }
    function row(label, name,    r, a, b, q, t, lo, hi) {
        lo = 1e9; hi = 0
        for (r = 1; r <= n; r++) {
            a[r] = v[r, "ours_" name]; b[r] = v[r, "peer_" name]; t[r] = v[r, "tree_" name]; q[r] = a[r] / b[r]
            if (q[r] < lo) lo = q[r]; if (q[r] > hi) hi = q[r]
        }
        printf "| %s | %.0f | %.0f | %.2fx | %.2f - %.2f | %.1f |\n", label, median(a, n), median(b, n), median(q, n), lo, hi, median(t, n)
    }
    END {
        row("~1 MB, default heap", "large")
        row("20 KB, default heap", "small")
        row("~1 MB, freed memory kept", "large_kept")
        row("20 KB, freed memory kept", "small_kept")
    }' "$raw"
