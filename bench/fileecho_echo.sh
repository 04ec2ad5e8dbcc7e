#!/usr/bin/env bash
# fileecho echoing a 64 MiB "TEXT" to a file, against the reference loop (reference/echo_text.c):
# the goal is at most 1.25 times the reference's time. Each time is the median of several runs.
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

median() {  # median time of $runs runs of: measure.py args...
    local times=""
    for _ in $(seq "$runs"); do
        times+=" $(python3 bench/measure.py --cwd "$folder" --output "$folder/echo" "$@" |
            cut -d' ' -f1)"
    done
    python3 -c "import statistics, sys; print(statistics.median(map(float, sys.argv[1:])))" $times
}

reference_time=$(median -- "$reference" TEXT)
fileecho_time=$(median --input "$folder/typed" -- "$fileecho")
cmp <(tail -c +16 "$folder/echo") <(tr -d '\r' < "$folder/TEXT") || {
    echo "fileecho's echo differs from the file" >&2
    exit 1
}
python3 - "$reference_time" "$fileecho_time" "$runs" <<'PY'
import sys
reference, fileecho = map(float, sys.argv[1:3])
runs = int(sys.argv[3])
ratio = fileecho / reference
print(f"reference loop {reference:.3f} s, fileecho {fileecho:.3f} s (medians of {runs} runs each): "
      f"{ratio:.2f}x (goal <= 1.25x)")
sys.exit(0 if ratio <= 1.25 else 1)
PY
