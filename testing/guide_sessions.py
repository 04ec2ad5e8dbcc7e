#!/usr/bin/env python3
"""Runs the sample sessions of a learner's guide against the built program.

A sample session is a fenced block marked `console` in the guide: a transcript of a shell in
which each line that begins with "$ " is a command, followed by exactly what the command writes
(standard output and standard error, as a terminal shows them). When a program's output does
not end with a line feed, the next "$ " follows on the same line, as it would on the screen; a
lone "$ " may close the transcript. Every block runs in a fresh folder of its own, so that a
file written by one command is there for the next, and the program is on PATH under its name.

Usage: guide_sessions.py GUIDE.md PROGRAM=PATH [PROGRAM=PATH ...]
"""

import os
import re
import subprocess
import sys
import tempfile

BLOCK = re.compile(r"^```console\n(.*?)^```$", re.MULTILINE | re.DOTALL)
PROMPT = "$ "


def sessions(guide_text):
    return [match.group(1) for match in BLOCK.finditer(guide_text)]


def run_command(command, folder, env):
    result = subprocess.run(["sh", "-c", command], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30)
    return result.stdout.decode("utf-8", errors="backslashreplace")


def next_prompt(transcript, line_start):
    """Where the next command begins in the transcript, from the line that starts at line_start:
    the first "$ " of a line, at its start or after output that does not end with a line feed
    (the end of the transcript when there is none)."""
    while line_start < len(transcript):
        line_end = transcript.find("\n", line_start)
        line_end = len(transcript) if line_end < 0 else line_end
        prompt = transcript.find(PROMPT, line_start, line_end)
        if prompt >= 0:
            return prompt
        line_start = line_end + 1
    return len(transcript)


def check_session(transcript, env):
    """Returns a description of every command whose output differs, or None when the session
    holds. After a difference the session goes on with the next command the guide shows."""
    problems = []
    with tempfile.TemporaryDirectory(prefix="guide-session-") as folder:
        position = 0
        while position < len(transcript):
            if not transcript.startswith(PROMPT, position):
                problems.append(f"expected a command at {transcript[position:position + 40]!r}")
                break
            line_end = transcript.index("\n", position)
            command = transcript[position + len(PROMPT):line_end]
            position = line_end + 1
            if not command:
                if position != len(transcript):
                    problems.append("text after the closing prompt")
                break
            output = run_command(command, folder, env)
            end = position + len(output)
            if transcript.startswith(output, position) and (
                    end == len(transcript) or transcript.startswith(PROMPT, end)):
                position = end
                continue
            end = next_prompt(transcript, position)
            problems.append(f"$ {command}\n    the guide shows    {transcript[position:end]!r}\n"
                            f"    the command writes {output!r}")
            position = end
    return "\n  ".join(problems) if problems else None


def main(arguments):
    guide, programs = arguments[0], dict(a.split("=", 1) for a in arguments[1:])
    with open(guide, encoding="utf-8") as f:
        blocks = sessions(f.read())
    if not blocks:
        print(f"{guide}: no sample session")
        return 1
    with tempfile.TemporaryDirectory(prefix="guide-bin-") as bin_folder:
        for name, path in programs.items():
            os.symlink(os.path.abspath(path), os.path.join(bin_folder, name))
        env = dict(os.environ, PATH=bin_folder + os.pathsep + os.environ.get("PATH", ""),
                   LC_ALL="C")
        failures = 0
        for number, transcript in enumerate(blocks, 1):
            problem = check_session(transcript, env)
            print(f"session {number}: {'ok' if problem is None else 'FAILED'}")
            if problem is not None:
                print("  " + problem)
                failures += 1
    print(f"{len(blocks) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
