#!/usr/bin/env bash
# The audio figures as ratios against the peers: bare vorbisfile and the plain
# 32-voice mixing loop (the peers' vorbis_peer) beside bench-sound and
# bench-mixer, on the same workloads, pinned to the same core.
#
#   scripts/bench-audio-peers.sh                 # 5 rounds on core 1
#   ROUNDS=9 CPU=4 scripts/bench-audio-peers.sh
#   PEERS_DIR=/path/to/bench/peers scripts/bench-audio-peers.sh
#   PEERS_WORK=/tmp/peers-audio scripts/bench-audio-peers.sh   # keep the peer's build and data there
#
# A round runs vorbis_peer, bench-sound and bench-mixer one after the other;
# each reports the median of its own 5 repetitions (the benchmarks'
# repetitions interleaved at random). The ratio of a row is taken against the
# peer's figure of the same round, and the table gives the median over the
# rounds (with the lowest and highest), so a busy neighbour slows both sides
# of a ratio alike. The last column compares each engine row with the bare
# library row of its own program in the same round (bench-sound's
# vorbisfile, bench-mixer's plain loop), which run seconds apart only.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
peers=${PEERS_DIR:-$top/../shared/bench/peers}
# A folder of this run's own by default: vorbis_peer rewrites its data files, which a run of the peers'
# run.sh in the shared copy could be reading at the same time.
work=${PEERS_WORK:-$(mktemp -d)}
raw=$(mktemp)
trap 'rm -f "$raw"; if [ -z "${PEERS_WORK:-}" ]; then rm -rf "$work"; fi' EXIT
rounds=${ROUNDS:-5}
cpu=${CPU:-1}

if [ ! -f "$peers/src/vorbis_peer.c" ]; then
    echo "no peers in $peers; set PEERS_DIR to the peers' folder" >&2
    exit 2
fi
if [ ! -f "$top/build/build.ninja" ]; then
    "$top/scripts/setup.sh" release >&2
fi
cmake --build "$top/build" --target bench-sound bench-mixer >&2
# The peers' folder may be read-only: they are built in a copy.
mkdir -p "$work" && cp -r "$peers/." "$work/" && chmod -R u+w "$work"
make -s -C "$work" build/vorbis_peer >&2
mkdir -p "$work/data"

# Raised priority (when allowed) keeps the neighbours' builds off the pinned core while a figure is taken.
pin=(taskset -c "$cpu")
if nice -n -20 true 2>/dev/null && [ "$(nice -n -20 nice)" = -20 ]; then pin=(nice -n -20 "${pin[@]}"); fi
for r in $(seq 1 "$rounds"); do
    echo "round $r of $rounds" >&2
    (cd "$work" && "${pin[@]}" build/vorbis_peer data) |
        awk -F'|' -v r="$r" '$1 == "R" && $2 ~ /decode/ { print r, "peer_decode", $4 }
                             $1 == "R" && $2 ~ /^mix/ { print r, "peer_mix", $4 }' >>"$raw"
    for program in bench-sound bench-mixer; do
        "${pin[@]}" "$top/build/bin/$program" --benchmark_enable_random_interleaving=true 2>&1 |
            awk -v r="$r" '/_median/ && match($0, /x_realtime=[0-9.]+k?/) {
                               split($1, name, "/"); value = substr($0, RSTART + 11, RLENGTH - 11)
                               print r, name[1], value ~ /k$/ ? value * 1000 : value }
                           /ERROR/ { print "bench error: " $0 > "/dev/stderr"; exit 1 }' >>"$raw"
    done
done

echo "| benchmark | x real time (median of $rounds rounds) | peer | ratio to the peer (median) | lowest - highest ratio | ratio to its program's bare row (median) |"
echo "|---|---:|---:|---:|---|---:|"
awk '
    BEGIN { names = split("OggVorbis_Decode_Vorbisfile OggVorbis_Decode_EngineReader OggVorbis_StreamRefill_Engine " \
                          "Mixer_32Voice_PlainLoop Mixer_32Voice_SoftwareMixer", order, " ") }
    { value[$1, $2] = $3; if ($1 > rounds) rounds = $1 }
    function peer_of(name) { return name ~ /^OggVorbis/ ? "peer_decode" : "peer_mix" }
    function bare_of(name) { return name ~ /^OggVorbis/ ? "OggVorbis_Decode_Vorbisfile" : "Mixer_32Voice_PlainLoop" }
    function median(a, n,    i, j, x) {
        for (i = 2; i <= n; i++) { x = a[i]; j = i - 1; while (j >= 1 && a[j] > x) { a[j + 1] = a[j]; j-- } a[j + 1] = x }
        return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
        for (k = 1; k <= names; k++) {
            name = order[k]
            n = 0
            for (r = 1; r <= rounds; r++) {
                if (!((r, name) in value) || !((r, peer_of(name)) in value)) continue
                n++; own[n] = value[r, name]; peer[n] = value[r, peer_of(name)]; ratio[n] = own[n] / peer[n]
                bare[n] = ((r, bare_of(name)) in value) ? own[n] / value[r, bare_of(name)] : 0
            }
            if (n == 0) continue
            m = median(ratio, n); low = ratio[1]; high = ratio[n]
            printf "| %s | %.0f | %.0f | %.3f | %.3f - %.3f | %.3f |\n", name, median(own, n), median(peer, n), m, low, high, median(bare, n)
        }
    }' "$raw"
