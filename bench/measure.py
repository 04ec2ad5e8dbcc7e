#!/usr/bin/env python3
"""Runs one program and prints its wall time in seconds and its peak memory (maximum resident
set size) in KiB.

    measure.py [--input-command CMD | --input FILE] [--output FILE] [--cwd DIR] -- PROGRAM...

--input-command feeds the program from a shell pipeline that runs alongside it (not measured).

The peak memory comes from /usr/bin/time, a small program that starts the one measured: Linux
counts the address space a process had before exec in its peak, and a child of this
interpreter would start with the interpreter's ten-odd MiB.
"""

import argparse
import os
import subprocess
import tempfile
import time

TIME = "/usr/bin/time"


def measure(program, input_path=None, input_command=None, output=os.devnull, cwd=None):
    """Runs program (a list of arguments) to its end; returns (seconds, peak KiB)."""
    if not os.access(TIME, os.X_OK):
        raise SystemExit(f"{TIME} is needed to measure the peak memory")
    feeder = None
    if input_command:
        feeder = subprocess.Popen(input_command, shell=True, stdout=subprocess.PIPE)
        stdin = feeder.stdout
    else:
        stdin = open(input_path or os.devnull, "rb")
    with tempfile.NamedTemporaryFile("r") as memory, open(output, "wb") as stdout:
        command = [TIME, "-f", "%M", "-o", memory.name, *program]
        start = time.perf_counter()
        code = subprocess.call(command, stdin=stdin, stdout=stdout, cwd=cwd)
        seconds = time.perf_counter() - start
        peak_kib = int(memory.read().split()[-1])
    stdin.close()
    if feeder is not None:
        feeder.wait()  # ends by SIGPIPE once the program has gone
    if code != 0:
        raise SystemExit(f"{program[0]} ended with status {code}")
    return seconds, peak_kib


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--input-command")
    parser.add_argument("--input")
    parser.add_argument("--output", default=os.devnull)
    parser.add_argument("--cwd")
    parser.add_argument("program", nargs="+")
    args = parser.parse_args()
    seconds, peak_kib = measure(args.program, args.input, args.input_command, args.output,
                                args.cwd)
    print(f"{seconds:.4f} {peak_kib}")


if __name__ == "__main__":
    main()
