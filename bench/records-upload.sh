#!/bin/bash
# What keeping a record adds to an upload: two emulated gauges with their
# line's real timing, uploaded and verified in one call, RUNS times with a
# records file and RUNS times with --no-records, taken in turn. Prints the
# median of each and their ratio (expected at most 1.01).
# Usage: bench/records-upload.sh [BIN_FOLDER=build/bin] [RUNS=5]
set -euo pipefail
bin=${1:-build/bin}
runs=${2:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
rack=
cleanup() {
    [ -n "$rack" ] && kill "$rack" 2>/dev/null && wait "$rack" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

"$bin/gauge-emulator" --count 2 --link "$work/gauge" --wire-time >"$work/ports" &
rack=$!
for _ in $(seq 100); do
    [ "$(wc -l <"$work/ports")" -ge 2 ] && break
    sleep 0.1
done
[ "$(wc -l <"$work/ports")" -ge 2 ] || { echo "records-upload: the emulator did not start" >&2; exit 1; }

setup="$here/examples/welcome-730.gsu"
upload() { # prints the milliseconds one call took
    local start end
    start=$(date +%s%N)
    "$bin/pelmora-cli" upload "$setup" --port "$work/gauge-1" --port "$work/gauge-2" "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

with=() without=()
for _ in $(seq "$runs"); do
    with+=("$(upload --records "$work/records.sqlite")")
    without+=("$(upload --no-records)")
done
kept=$(printf '%s\n' "${with[@]}" | median)
none=$(printf '%s\n' "${without[@]}" | median)
echo "with records:    ${with[*]} ms (median $kept)"
echo "without records: ${without[*]} ms (median $none)"
awk -v a="$kept" -v b="$none" 'BEGIN { printf "ratio: %.3f (bound 1.01)\n", a / b }'
