#!/usr/bin/env python3
"""What a learner waits for at every change: a hello world on the platform's streams compiled
against the same program on the standard library's <iostream>, by g++ and by clang++ at -O0,
and the lines the compiler reads for it once preprocessed (without line markers).

Run from anywhere, no build needed: bench/hello_compile.py [--instructions]
Goals, for each compiler: at most 0.25x <iostream>'s compile time (CPU time, user and system,
the median of interleaved runs; the wall times are printed beside it); at most 6,000 lines.
Small compiles suffer a loaded machine more than large ones, so the times spread; with
--instructions the instructions of one compile each (the driver and every program it starts,
counted by valgrind, a few minutes) give a ratio that does not, and the goal is judged on it.
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 21
TIME_GOAL = 0.25
LINES_GOAL = 6000
HERE = os.path.dirname(os.path.abspath(__file__))
INCLUDE = os.path.join(HERE, "..", "platform", "include")

PROGRAMS = {
    "platform": '#include <platform/iostream.h>\n\n'
                'int main() {\n    platform::cout << "Hello, world!\\n";\n    return 0;\n}\n',
    "iostream": '#include <iostream>\n\n'
                'int main() {\n    std::cout << "Hello, world!\\n";\n    return 0;\n}\n',
}


def compile_once(compiler, source, work):
    """One compile to an object file: (CPU seconds, wall seconds)."""
    command = [compiler, "-std=c++20", "-O0", "-I", INCLUDE, "-c", source,
               "-o", os.path.join(work, "hello.o")]
    start = time.perf_counter()
    child = subprocess.Popen(command)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        raise SystemExit(f"{' '.join(command)} failed")
    return usage.ru_utime + usage.ru_stime, wall


def instructions(compiler, source, work):
    """The instructions of one compile, the driver's and those of every program it starts."""
    command = ["valgrind", "--tool=lackey", "--basic-counts=yes", "--trace-children=yes",
               compiler, "-std=c++20", "-O0", "-I", INCLUDE, "-c", source,
               "-o", os.path.join(work, "hello.o")]
    result = subprocess.run(command, check=True, capture_output=True, text=True)
    counts = re.findall(r"guest instrs:\s+([\d,]+)", result.stderr)
    return sum(int(count.replace(",", "")) for count in counts)


def preprocessed_lines(compiler, source):
    command = [compiler, "-std=c++20", "-I", INCLUDE, "-E", "-P", source]
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout.count("\n")


def main():
    count_instructions = "--instructions" in sys.argv[1:]
    if count_instructions and shutil.which("valgrind") is None:
        raise SystemExit("--instructions needs valgrind")
    passed = True
    with tempfile.TemporaryDirectory() as work:
        sources = {}
        for name, text in PROGRAMS.items():
            sources[name] = os.path.join(work, name + ".cpp")
            with open(sources[name], "w") as f:
                f.write(text)
        for compiler in ("g++", "clang++"):
            if shutil.which(compiler) is None:
                print(f"{compiler}: not installed")
                passed = False
                continue
            samples = {name: [] for name in sources}
            for _ in range(RUNS):  # interleaved, so that both meet the same machine
                for name, source in sources.items():
                    samples[name].append(compile_once(compiler, source, work))
            cpu = {name: statistics.median(c for c, _ in s) for name, s in samples.items()}
            wall = {name: statistics.median(w for _, w in s) for name, s in samples.items()}
            ratio = cpu["platform"] / cpu["iostream"]
            lines = preprocessed_lines(compiler, sources["platform"])
            print(f"{compiler}: <iostream> {cpu['iostream'] * 1000:6.1f} ms CPU "
                  f"({wall['iostream'] * 1000:6.1f} ms wall), platform "
                  f"{cpu['platform'] * 1000:6.1f} ms CPU ({wall['platform'] * 1000:6.1f} ms "
                  f"wall): {ratio:.2f}x, goal <= {TIME_GOAL}x; "
                  f"{lines} lines preprocessed, goal <= {LINES_GOAL}")
            if count_instructions:
                counts = {name: instructions(compiler, source, work)
                          for name, source in sources.items()}
                ratio = counts["platform"] / counts["iostream"]
                print(f"{compiler}: instructions: <iostream> {counts['iostream']:,}, platform "
                      f"{counts['platform']:,}: {ratio:.2f}x, goal <= {TIME_GOAL}x")
            passed = passed and ratio <= TIME_GOAL and lines <= LINES_GOAL
    print(f"(times: medians of {RUNS} interleaved compiles each)")
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
