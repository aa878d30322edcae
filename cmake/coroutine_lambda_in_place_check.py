#!/usr/bin/env python3
"""Finds coroutine lambdas with captures that are invoked where they are written.

A lambda's captures live in the closure, not in its coroutine's frame; the frame keeps only a pointer to
the closure. A closure invoked where it is written is a temporary gone at the end of its statement, so
once the coroutine has suspended there, what it reads or writes of its captures after resuming lies in
freed stack: a debug build happens to find the old values, an optimised one crashes or writes elsewhere.
Awaited or waited for in the same statement it still lives, and those are not reported. The remedy is a
named closure that outlives the task, or a plain coroutine function that takes what it needs as
parameters (tests: test::caught).
Usage: coroutine_lambda_in_place_check.py DIR...; prints each place and exits 1 when there is one.
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache beside the sources
from co_await_temporaries_check import SOURCE, code_only  # noqa: E402

COROUTINE_LAMBDA = re.compile(r"\[([^\[\]]*)\]\s*(\([^()]*\))?\s*(?:mutable\s*)?->\s*(?:QCoro::)?Task\s*<")
# Calls that keep the closure temporary alive until the task has ended.
HELD = re.compile(r"\b(?:co_await|co_return|waitFor|runSync)\b")


def statement_start(text, i):
    """Where the statement around position i begins: after the last ;, { or } at its own depth."""
    depth = 0
    while i > 0:
        i -= 1
        c = text[i]
        if c in ")]":
            depth += 1
        elif c in "([":
            if depth == 0:
                continue
            depth -= 1
        elif c in ";{}" and depth == 0:
            return i + 1
    return 0


def body_end(text, i):
    """The position after the brace that closes the body opening at or after i."""
    i = text.find("{", i)
    if i < 0:
        return -1
    depth = 0
    while i < len(text):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return -1


def findings(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    if "Task" not in raw:  # no coroutine lambda: no need to strip the file
        return
    text = code_only(raw)
    for m in COROUTINE_LAMBDA.finditer(text):
        captures = m.group(1).strip()
        if not captures:
            continue
        end = body_end(text, m.end())
        if end < 0 or not re.match(r"\s*\(", text[end:]):
            continue
        if HELD.search(text, statement_start(text, m.start()), m.start()):
            continue
        line = text.count("\n", 0, m.start()) + 1
        yield line, captures


def main(folders):
    found = 0
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(SOURCE):
                    continue
                path = os.path.join(root, name)
                for line, captures in findings(path):
                    print(f"{path}:{line}: a coroutine lambda capturing [{captures}] invoked where it is written")
                    found += 1
    if found:
        print(f"{found} coroutine lambdas invoked in place: their captures are gone once they suspend")
        return 1
    print("no coroutine lambda with captures invoked where it is written")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
