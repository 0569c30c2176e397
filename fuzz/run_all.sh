#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for a bounded time on a temporary copy
# of its seeds. Usage: fuzz/run_all.sh <build-dir> <seconds per fuzzer>
# Exits non-zero when a fuzzer finds a crash (or cannot run).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build directory}"
seconds="${2:-20}"
seeds="$here/../tests/store/fuzz_seeds"
work="$(mktemp -d /tmp/knjiga_fuzzrun_XXXXXX)"
trap 'rm -rf "$work"' EXIT
status=0
for src in "$here"/fuzz_*.cpp; do
    name="$(basename "$src" .cpp)"
    bin="$build/$name"
    if [ ! -x "$bin" ]; then
        echo "missing fuzzer: $bin" >&2
        status=1
        continue
    fi
    corpus="$work/$name"
    mkdir -p "$corpus" "$work/artifacts-$name"
    if [ -d "$seeds/$name" ]; then cp "$seeds/$name"/* "$corpus"/ 2>/dev/null || true; fi
    if [ -f "$here/$name.seeds" ]; then cp "$here/../$(cat "$here/$name.seeds")"/* "$corpus"/ 2>/dev/null || true; fi
    # The e-invoice reader also starts from the tax administration's examples.
    if [ "$name" = fuzz_eracun_read ]; then
        if [ -d "$here/../../shared/eracun/examples" ]; then
            cp "$here/../../shared/eracun/examples"/*.xml "$corpus"/ 2>/dev/null || true
        fi
    fi
    echo "== $name for ${seconds}s"
    if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
         "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
                -max_len=65536 -artifact_prefix="$work/artifacts-$name/" "$corpus" \
                >"$work/$name.log" 2>&1; then
        tail -n 40 "$work/$name.log" >&2
        for a in "$work/artifacts-$name"/*; do
            [ -e "$a" ] && cp "$a" "$build/" && echo "crash input kept: $build/$(basename "$a")" >&2
        done
        status=1
    else
        grep -E "^#[0-9]+.*DONE|Done [0-9]+ runs" "$work/$name.log" | tail -n 1 || true
    fi
done
exit $status
