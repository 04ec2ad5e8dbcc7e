#!/usr/bin/env bash
# fileecho echoing a 64 MiB "TEXT" to a file, against the reference loop (reference/echo_text.c):
# the goal is at most 1.25 times the reference's time. Each time is the median of several runs,
# one of each in turn.
# With valgrind, the instructions of one run of each on the first 4 MiB of the file are counted
# too (callgrind), and the goal holds for them as well. The runs of the two alternate.
#
#   bench/fileecho_echo.sh [build dir, default build/release] [runs, default 7]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-7}
out=bench/out
mkdir -p "$out"

cc -O2 -o "$out/reference_echo" bench/reference/echo_text.c
fileecho=$(realpath "$build/fileecho/fileecho")
reference=$(realpath "$out/reference_echo")

# Lines of text ending in CR LF, so that both drop carriage returns; the word typed is the
# file's first character, so every run sees the same content.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
python3 - "$folder/TEXT" <<'PY'
import sys
line = b"the quick brown fox jumps over the lazy dog 0123456789\r\n"
size = 64 << 20
with open(sys.argv[1], "wb") as text:
    text.write((line * (size // len(line) + 1))[:size])
PY
printf 't\n' > "$folder/typed"

run_time() {  # the wall time of one run of: measure.py args...
    python3 bench/measure.py --cwd "$folder" --output "$folder/echo" "$@" | cut -d' ' -f1
}
median() {  # the median of the times given
    python3 -c "import statistics, sys; print(statistics.median(map(float, sys.argv[1:])))" "$@"
}

# One run of each in every round, the rounds one after another, so that both meet the same
# state of the machine.
reference_times=()
fileecho_times=()
for _ in $(seq "$runs"); do
    reference_times+=("$(run_time -- "$reference" TEXT)")
    fileecho_times+=("$(run_time --input "$folder/typed" -- "$fileecho")")
done
reference_time=$(median "${reference_times[@]}")
fileecho_time=$(median "${fileecho_times[@]}")
cmp <(tail -c +16 "$folder/echo") <(tr -d '\r' < "$folder/TEXT") || {
    echo "fileecho's echo differs from the file" >&2
    exit 1
}
instructions() {  # the instructions of one run of: program arguments..., from $folder/small
    (cd "$folder/small" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" \
        <"$folder/typed" 2>&1 >/dev/null | sed -n 's/.*Collected *: *\([0-9]*\).*/\1/p')
}
reference_count=0
fileecho_count=0
if command -v valgrind >/dev/null; then
    mkdir "$folder/small"
    head -c $((4 << 20)) "$folder/TEXT" >"$folder/small/TEXT"
    reference_count=$(instructions "$reference" TEXT)
    fileecho_count=$(instructions "$fileecho")
fi
python3 - "$reference_time" "$fileecho_time" "$runs" "$reference_count" "$fileecho_count" <<'PY'
import sys
reference, fileecho = map(float, sys.argv[1:3])
runs = int(sys.argv[3])
reference_count, fileecho_count = map(int, sys.argv[4:6])
ratio = fileecho / reference
print(f"reference loop {reference:.3f} s, fileecho {fileecho:.3f} s (medians of {runs} interleaved runs): "
      f"{ratio:.2f}x (goal <= 1.25x)")
missed = ratio > 1.25
if reference_count:
    counted = fileecho_count / reference_count
    print(f"instructions on 4 MiB: reference loop {reference_count}, fileecho {fileecho_count}: "
          f"{counted:.2f}x (goal <= 1.25x)")
    missed = missed or counted > 1.25
sys.exit(1 if missed else 0)
PY
