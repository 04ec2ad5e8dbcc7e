#!/usr/bin/env python3
"""Integer extraction through cin: scalevec reading a 64 MiB decimal number, against the least
work in C (reference/fold_digits.c: a 16-bit accumulator that wraps, fed from 64 KiB blocks up
to the first byte that is not a digit), and scalevec's peak memory on that input against
"1 2 3".

Run after a release build: bench/integer_extraction.py [build folder]
Goals: at most 1.25x the C loop's time; at most 4 MiB more peak memory than the short input.
"""

import os
import sys
import tempfile

import statistics
import subprocess

from measure import measure

SIZE = 64 << 20
RUNS = 5
HERE = os.path.dirname(os.path.abspath(__file__))


def interleaved(runs_of, rounds=RUNS):
    """Each (program, input) of runs_of run once in every round, the rounds one after another,
    so that all meet the same state of the machine: for each, the median wall time and the
    largest peak memory."""
    results = [[] for _ in runs_of]
    for _ in range(rounds):
        for i, (program, input_path) in enumerate(runs_of):
            results[i].append(measure(program, input_path))
    return [(statistics.median(t for t, _ in r), max(m for _, m in r)) for r in results]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "release")
    scalevec = os.path.join(build, "scalevec", "scalevec")
    with tempfile.TemporaryDirectory() as work:
        big = os.path.join(work, "digits")
        with open(big, "wb") as f:
            for _ in range(SIZE // (1 << 20)):
                f.write(b"1234567890" * ((1 << 20) // 10) + b"1234")
            f.write(b"\n")
        small = os.path.join(work, "small")
        with open(small, "wb") as f:
            f.write(b"1 2 3\n")
        fold = os.path.join(work, "fold_digits")
        subprocess.run(["cc", "-O2", "-o", fold, os.path.join(HERE, "reference", "fold_digits.c")],
                       check=True)

        (c_time, _), (ours, ours_memory), (_, small_memory) = interleaved(
            [([fold], big), ([scalevec], big), ([scalevec], small)])

    ratio = ours / c_time
    extra = ours_memory - small_memory
    print(f"C loop folding 64 MiB of digits:  {c_time * 1000:8.1f} ms")
    print(f"scalevec reading them through cin: {ours * 1000:8.1f} ms  ({ratio:.2f}x, goal <= 1.25x)")
    print(f"(times: medians of {RUNS} interleaved runs each)")
    print(f"peak memory: {ours_memory} KiB on 64 MiB, {small_memory} KiB on \"1 2 3\" "
          f"({extra} KiB more, goal < 4096)")
    return 0 if ratio <= 1.25 and extra < 4096 else 1


if __name__ == "__main__":
    sys.exit(main())
