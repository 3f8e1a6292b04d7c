#!/bin/sh
# Builds the fuzz targets with clang and runs one of them, or all of them
# (four at a time, one core each), each for the given number of seconds.
#   fuzz/run.sh TARGET SECONDS     TARGET: compile, preprocess, decompile,
#   fuzz/run.sh all SECONDS                unflatten, read_resources, roundtrip,
#                                          command, png_import, svg_import,
#                                          vector_icon, bitmap
# QUOR_FUZZ_BUILD names the build folder (default: build-fuzz in the
# checkout), QUOR_FUZZ_JOBS how many targets run at once (default 4),
# QUOR_FUZZ_MAX_LEN the largest input in bytes (default 65536). New
# inputs gather in its corpus/ folder, crashes in artifacts/, libFuzzer's
# output in logs/; the committed seeds are only read.
set -eu

usage() { echo "usage: $0 compile|preprocess|decompile|unflatten|read_resources|roundtrip|command|png_import|svg_import|vector_icon|bitmap|all SECONDS" >&2; exit 2; }
[ $# -eq 2 ] || usage
target=$1 seconds=$2
case $seconds in ''|*[!0-9]*) usage ;; esac
targets="compile preprocess decompile unflatten read_resources roundtrip command png_import svg_import vector_icon bitmap"
case " $targets all " in *" $target "*) ;; *) usage ;; esac

command -v clang++ >/dev/null || { echo "$0: needs clang++ and libFuzzer (apt-get install clang)" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUOR_FUZZ_BUILD:-$root/build-fuzz}
jobs=${QUOR_FUZZ_JOBS:-4}
max_len=${QUOR_FUZZ_MAX_LEN:-65536}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DQUOR_FUZZ=ON -DQUOR_TESTS=OFF >/dev/null
[ "$target" = all ] && names=$targets || names=$target
for name in $names; do
	cmake --build "$build" -j4 --target "fuzz_$name" >/dev/null
done

run_one() {
	name=$1
	seeds=$name
	[ "$name" = roundtrip ] && seeds=decompile
	[ "$name" = preprocess ] && seeds="preprocess compile"
	mkdir -p "$build/corpus/$name" "$build/artifacts/$name" "$build/logs"
	"$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
		-max_len="$max_len" -print_final_stats=1 -artifact_prefix="$build/artifacts/$name/" \
		"$build/corpus/$name" $(for s in $seeds; do echo "$root/fuzz/corpus/$s"; done) >"$build/logs/$name.log" 2>&1
}

status=0
set -- $names
while [ $# -gt 0 ]; do
	pids=
	count=0
	while [ $# -gt 0 ] && [ $count -lt "$jobs" ]; do
		run_one "$1" &
		pids="$pids $!"
		count=$((count + 1))
		shift
	done
	for pid in $pids; do
		wait "$pid" || status=1
	done
done
for name in $names; do
	printf '%s: ' "$name"
	grep -E '^#[0-9]+' "$build/logs/$name.log" | tail -1 || true
	grep -E '^stat::number_of_executed_units' "$build/logs/$name.log" || true
	ls "$build/artifacts/$name" 2>/dev/null | sed 's/^/  found: /'
done
exit $status
