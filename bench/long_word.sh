#!/usr/bin/env bash
# fileecho and cityread fed a single word of 1 GiB, against a short word: both read only what
# they need, so the time and the peak memory must not grow with the word. The word is made on
# the fly and piped in.
#
#   bench/long_word.sh [build dir, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

measure() {  # program, input command: prints "seconds max-RSS-KiB"
    rm -f "$folder/TEXT"
    python3 bench/measure.py --cwd "$folder" --input-command "$2" -- "$(realpath "$1")"
}

status=0
for program in fileecho cityread; do
    path="$build/$program/$program"
    read -r short_time short_rss < <(measure "$path" "printf 'Oslo\n'")
    read -r long_time long_rss < <(measure "$path" "head -c 1G /dev/zero | tr '\0' a")
    echo "$program: short word ${short_time} s, ${short_rss} KiB; 1 GiB word ${long_time} s, ${long_rss} KiB"
    # Start-up noise aside, a program that read the whole word would take seconds and grow.
    python3 -c "import sys; sys.exit(0 if $long_time < $short_time + 0.05 and $long_rss <= $short_rss + 256 else 1)" || {
        echo "$program: the long word costs more than the short one" >&2
        status=1
    }
done
exit $status
