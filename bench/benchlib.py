"""Helpers for the on-demand benchmarks: timing whole runs of a program and their peak memory."""

import os
import statistics
import subprocess
import time


def compile_c(source, output):
    """Builds a reference C program with the optimiser on."""
    subprocess.run(["cc", "-O2", "-o", output, source], check=True)
    return output


def run_once(command, stdin_path=None, stdout_path=os.devnull, cwd=None):
    """Runs a command to its end; returns (seconds, peak resident memory in KiB).

    The peak memory comes from /usr/bin/time, whose own child is small before it starts the
    command; a child forked from Python would count Python's memory too.
    """
    with open(stdin_path or os.devnull, "rb") as stdin, open(stdout_path, "wb") as stdout:
        start = time.perf_counter()
        process = subprocess.run(["/usr/bin/time", "-f", "%M", *command], stdin=stdin,
                                 stdout=stdout, stderr=subprocess.PIPE, cwd=cwd)
        elapsed = time.perf_counter() - start
    if process.returncode != 0:
        raise RuntimeError(f"{command} ended with status {process.returncode}")
    return elapsed, int(process.stderr.split()[-1])


def median_time(command, runs=5, **kwargs):
    """The median wall time of several runs, and the largest peak memory among them."""
    results = [run_once(command, **kwargs) for _ in range(runs)]
    return statistics.median(t for t, _ in results), max(m for _, m in results)


def default_build_dir():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(os.path.dirname(here), "build", "release")
