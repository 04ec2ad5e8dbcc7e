#!/usr/bin/env python3
"""The learner workloads against the platform's peers: standard streams with and without
sync_with_stdio, C stdio, {fmt}'s format_to and the least work (to_chars and from_chars on
blocks), each workload's peers run in turn in every round so that all meet the same state of
the machine; the figure of each is the median of the rounds' wall times, and with valgrind the
instructions of one run on a smaller input. Prints a table and exits non-zero when a goal is
missed (in wall time, or in instructions where they were counted).

    bench/peers.py [--build DIR] [--rounds N] [--no-instructions] [WORKLOAD...]

Needs the release build's peers, built where {fmt} is installed (libfmt-dev):
cmake --build --preset release --target peers
"""

import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PEERS = ["platform", "std_nosync", "std_sync", "stdio", "fmt", "floor"]
READ_PEERS = ["platform", "std_nosync", "stdio", "floor"]
LINE_PEERS = ["platform", "std_nosync", "std_sync", "stdio", "floor"]

# workload: (peers, count, goal), where a goal is (what, the peers the platform must not lose
# to). The least work (floor) is shown for scale and is no peer.
FASTEST = ("the fastest peer", ["std_nosync", "std_sync", "stdio", "fmt"])
WORKLOADS = {
    "int": (PEERS, 4_000_000, FASTEST),
    "int16": (PEERS, 4_000_000, FASTEST),
    "double": (PEERS, 1_000_000, FASTEST),
    "ofstream": (["platform", "std_nosync", "stdio", "floor"], (64 << 20) // 55,
                 ("the fastest peer", ["std_nosync", "stdio"])),
    "read_int": (READ_PEERS, 2_000_000, ("the fastest peer", ["std_nosync", "stdio"])),
    "read_double": (READ_PEERS, 1_000_000, ("the fastest peer", ["std_nosync", "stdio"])),
    "read_word": (READ_PEERS, 2_000_000, ("the fastest peer", ["std_nosync", "stdio"])),
    "fixed": (PEERS, 1_000_000, ("at most {fmt}", ["fmt"])),
    "table": (PEERS, 1_000_000, ("at most {fmt}", ["fmt"])),
    "getline_string": (LINE_PEERS, 1_000_000, ("at most std::getline without sync",
                                               ["std_nosync"])),
    "getline_buffer": (LINE_PEERS, 1_000_000, ("at most std::getline without sync",
                                               ["std_nosync"])),
}
LINE = b"the quick brown fox jumps over the lazy dog 0123456789\n"


def make_input(workload, count, folder):
    """The input file of a reading workload, or None."""
    path = os.path.join(folder, f"{workload}-{count}.txt")
    if os.path.exists(path):
        return path
    rng = random.Random(25)
    with open(path, "w") as out:
        if workload == "read_int":
            out.write("\n".join(str(rng.randint(-1000000, 1000000)) for _ in range(count)))
        elif workload == "read_double":
            out.write("\n".join(repr(rng.randint(-1000000, 1000000) / 997) for _ in range(count)))
        elif workload == "read_word":
            words = ["a", "the", "quick", "analytical", "engine", "Lovelace", "x" * 12]
            out.write(" ".join(rng.choice(words) for _ in range(count)))
        elif workload.startswith("getline"):
            out.write((LINE.decode() * count))
        else:
            return None
    return path


def command(peers_program, workload, peer, count, folder, file):
    if workload == "ofstream":
        return [peers_program, workload, peer, str(count), os.path.join(folder, "out.txt")]
    if workload.startswith("getline"):
        return [peers_program, workload, peer, str(count)]
    return [peers_program, workload, peer, str(count), file or ""]


def stdin_of(workload, file):
    return open(file if workload.startswith("getline") else os.devnull, "rb")


def timed(argv, workload, file):
    with stdin_of(workload, file) as stdin:
        start = time.perf_counter()
        subprocess.run(argv, stdin=stdin, stdout=subprocess.DEVNULL, check=True)
        return time.perf_counter() - start


def instructions(argv, workload, file):
    with stdin_of(workload, file) as stdin:
        result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                 *argv], stdin=stdin, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, check=True, text=True)
    found = re.search(r"Collected\s*:\s*(\d+)", result.stderr)
    return int(found.group(1)) if found else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--no-instructions", action="store_true")
    parser.add_argument("workloads", nargs="*", default=list(WORKLOADS))
    args = parser.parse_args()
    program = os.path.join(args.build, "bench", "peers")
    if not os.access(program, os.X_OK):
        raise SystemExit(f"no {program}: with libfmt-dev installed, "
                         "cmake --build --preset release --target peers")
    count_instructions = not args.no_instructions and shutil.which("valgrind")
    missed = []
    with tempfile.TemporaryDirectory(prefix="demo-peers-") as folder:
        for workload in args.workloads:
            peers, count, (goal, rivals) = WORKLOADS[workload]
            file = make_input(workload, count, folder)
            times = {peer: [] for peer in peers}
            for _ in range(args.rounds):
                for peer in random.sample(peers, len(peers)):
                    argv = command(program, workload, peer, count, folder, file)
                    times[peer].append(timed(argv, workload, file))
            medians = {peer: statistics.median(t) for peer, t in times.items()}
            counts = {}
            if count_instructions:
                small = max(count // 16, 1)
                small_file = make_input(workload, small, folder)
                for peer in peers:
                    argv = command(program, workload, peer, small, folder, small_file)
                    counts[peer] = instructions(argv, workload, small_file)
            best = min(rivals, key=lambda p: medians[p])
            ratio = medians["platform"] / medians[best]
            line = (f"{workload:15} " + "  ".join(
                f"{peer} {medians[peer] * 1000:.0f} ms" +
                (f" ({counts[peer] / 1e6:.0f} M)" if counts.get(peer) else "") for peer in peers))
            verdict = f"platform/{best} {ratio:.2f}x"
            failed = ratio > 1.0
            if counts.get("platform") and all(counts.get(p) for p in rivals):
                best_count = min(rivals, key=lambda p: counts[p])
                instruction_ratio = counts["platform"] / counts[best_count]
                verdict += f", instructions {instruction_ratio:.2f}x {best_count}"
                failed = failed or instruction_ratio > 1.0
            print(f"{line}\n{'':15} {verdict}: goal {goal}{'  MISSED' if failed else ''}")
            sys.stdout.flush()
            if failed:
                missed.append(workload)
    print(f"medians of {args.rounds} rounds; instructions of one run on a sixteenth of the input"
          if count_instructions else f"medians of {args.rounds} rounds")
    if missed:
        print("goals missed: " + ", ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
