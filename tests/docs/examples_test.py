#!/usr/bin/env python3
"""Runs the example commands of the README, docs/DEVELOPING.md and the
manual page as a user types them, with the built program, in a scratch
folder that holds a copy of docs/ and a build/ that is the build folder:
every example must succeed, and a README example followed by an output
block must print exactly that block. The code blocks of the Markdown files
fit the 80 columns of the terminal the program asks for.

In Markdown an example is the fenced block after a line <!-- example -->,
its output the fenced block after a line <!-- output --> right below it.
In the manual page an example is the .EX block after a line .\\" example.
The examples of one file run in order, in one folder of their own.

    examples_test.py BUILD SOURCE
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

EXAMPLE = "<!-- example -->"
OUTPUT = "<!-- output -->"


def fenced_block(lines, start):
    """The lines of the fenced block opening at lines[start], and the index after it."""
    if start >= len(lines) or not lines[start].startswith("```"):
        return None, start
    end = start + 1
    while end < len(lines) and not lines[end].startswith("```"):
        end += 1
    return lines[start + 1:end], end + 1


def markdown_examples(text):
    """(script, expected output or None) for each example, in order."""
    lines = text.split("\n")
    examples = []
    for k, line in enumerate(lines):
        if line.strip() != EXAMPLE:
            continue
        block, after = fenced_block(lines, k + 1)
        if block is None:
            raise SystemExit(f"line {k + 1}: {EXAMPLE} is not followed by a fenced block")
        expected = None
        if after < len(lines) and lines[after].strip() == OUTPUT:
            output, _ = fenced_block(lines, after + 1)
            if output is None:
                raise SystemExit(f"line {after + 1}: {OUTPUT} is not followed by a fenced block")
            expected = "\n".join(output) + "\n"
        examples.append(("\n".join(block) + "\n", expected))
    return examples


TROFF_ESCAPES = {r"\-": "-", r"\(aq": "'", r"\(dq": '"', r"\(ti": "~", r"\e": "\\", r"\&": ""}


def manual_examples(text):
    lines = text.split("\n")
    examples = []
    for k, line in enumerate(lines):
        if line.strip() != '.\\" example':
            continue
        if k + 1 >= len(lines) or lines[k + 1].strip() != ".EX":
            raise SystemExit(f"line {k + 1}: an example mark not followed by .EX")
        end = lines.index(".EE", k + 2)
        script = "\n".join(lines[k + 2:end]) + "\n"
        script = re.sub(r"\\\(aq|\\\(dq|\\\(ti|\\-|\\e|\\&", lambda m: TROFF_ESCAPES[m.group(0)], script)
        examples.append((script, None))
    return examples


def columns(text):
    """The columns a terminal gives text: two for wide and full-width characters."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def wide_code_lines(text):
    """The lines of fenced and indented code blocks wider than 80 columns."""
    wide = []
    fenced = False
    for number, line in enumerate(text.split("\n"), 1):
        if line.startswith("```"):
            fenced = not fenced
        elif (fenced or line.startswith("    ")) and columns(line) > 80:
            wide.append(f"{number}: {line}")
    return wide


def run_examples(name, examples, folder, env):
    failures = 0
    if not examples:
        print(f"FAILED: {name} has no examples to run")
        return 1
    for script, expected in examples:
        try:
            done = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", script], cwd=folder, env=env,
                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        except subprocess.TimeoutExpired:
            print(f"FAILED: {name}: an example did not end within 60 s:\n{script}")
            failures += 1
            continue
        out = done.stdout.decode("utf-8", "replace")
        err = done.stderr.decode("utf-8", "replace")
        if done.returncode != 0:
            print(f"FAILED: {name}: exit status {done.returncode} from:\n{script}--- stdout:\n{out}--- stderr:\n{err}")
            failures += 1
        elif expected is not None and out != expected:
            print(f"FAILED: {name}: the output differs from the one shown for:\n{script}"
                  f"--- shown:\n{expected}--- printed:\n{out}")
            failures += 1
    return failures


def main(build, source):
    build = os.path.realpath(build)
    source = os.path.realpath(source)
    scratch = tempfile.mkdtemp(prefix="kelvora-examples-")
    try:
        env = {
            "PATH": build + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.path.join(scratch, "home"),
            "TMPDIR": os.path.join(scratch, "tmp"),
            "LANG": "C.UTF-8",
        }
        for sanitizer in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if sanitizer in os.environ:
                env[sanitizer] = os.environ[sanitizer]
        os.makedirs(env["HOME"])
        os.makedirs(env["TMPDIR"])
        failures = 0
        documents = [("README.md", markdown_examples), ("docs/DEVELOPING.md", markdown_examples),
                     ("docs/kelvora.1", manual_examples)]
        for name, examples_of in documents:
            folder = os.path.join(scratch, name.replace("/", "-"))
            shutil.copytree(os.path.join(source, "docs"), os.path.join(folder, "docs"))
            os.symlink(build, os.path.join(folder, "build"))
            with open(os.path.join(source, name), encoding="utf-8") as f:
                text = f.read()
            examples = examples_of(text)
            failures += run_examples(name, examples, folder, env)
            if examples_of is markdown_examples:
                for line in wide_code_lines(text):
                    print(f"FAILED: {name}:{line}: wider than the 80 columns of the terminal")
                    failures += 1
            print(f"{name}: {len(examples)} examples run")
        return 1 if failures else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit("usage: examples_test.py BUILD SOURCE")
    sys.exit(main(sys.argv[1], sys.argv[2]))
