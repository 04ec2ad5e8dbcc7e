#!/usr/bin/env bash
# The size of a static hello world on the platform, built as a learner builds one with the
# platform's pkg-config flags (the build folder's file) and -static, against the same program
# in C stdio, both stripped: the goal is at most 1.1 times its size. A program that writes no floating point
# carries none of its conversion; the figure says whether it does.
#
#   bench/static_size.sh [build dir, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
out=bench/out
mkdir -p "$out"

pc=$build/platform/console_platform.pc
[ -f "$pc" ] || { echo "no $pc: build the release preset first" >&2; exit 1; }
flags() {  # the build folder's own file names its headers and library
    pkg-config "$@" "$pc"
}
cat > "$out/hello_platform.cpp" <<'CPP'
#include <platform/iostream.h>

int main() {
    platform::cout << "hello, world\n";
    return 0;
}
CPP
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -static $(flags --cflags) "$out/hello_platform.cpp" -o "$out/hello_platform" \
    $(flags --libs --static)
cc -O2 -static -s bench/reference/hello_stdio.c -o "$out/hello_stdio"
[ "$("$out/hello_platform")" = "hello, world" ] || { echo "the platform's hello world failed" >&2; exit 1; }
if nm -C "$out/hello_platform" | grep -q 'to_chars.*double'; then
    echo "the hello world carries the floating-point conversion" >&2
    exit 1
fi
strip "$out/hello_platform"

platform_size=$(stat -c %s "$out/hello_platform")
stdio_size=$(stat -c %s "$out/hello_stdio")
python3 - "$platform_size" "$stdio_size" <<'PY'
import sys
platform, stdio = map(int, sys.argv[1:3])
ratio = platform / stdio
print(f"static hello world: platform {platform} bytes, C stdio {stdio} bytes: {ratio:.3f}x "
      f"(goal: at most 1.1x)")
sys.exit(0 if ratio <= 1.1 else 1)
PY
