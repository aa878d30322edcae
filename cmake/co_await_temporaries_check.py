#!/usr/bin/env python3
"""Finds lambdas that capture by value inside a co_await expression.

g++ 12 (the Windows build's MinGW too) destroys a closure temporary of a co_await expression twice, so a
capture that owns memory (a string, a vector, a shared pointer) is freed twice once the awaited task ends.
Clang does not, so only this check keeps such code out of the builds that the tests never compile with
g++. The remedy is a named local: `auto job = [...] {...}; co_await run(std::move(job));`.
A nested braced list there (`co_await send(Json{{"type", "next"}})`) g++ 12 refuses outright ("array used
as initializer"): only a g++ build sees it, so it is named first too.
Usage: co_await_temporaries_check.py DIR...; prints each place and exits 1 when there is one.
"""
import os
import re
import sys

SOURCE = (".cpp", ".h")
LAMBDA = re.compile(r"\[([^\[\]]*)\]\s*(?:\(|\{|mutable|->)")
NESTED_BRACES = re.compile(r"\w\s*\{\s*\{")


def code_only(text):
    """The text with comments, string and character literals blanked, line breaks kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text.startswith('R"', i):
            k = text.find("(", i)
            delimiter = ")" + text[i + 2:k] + '"'
            j = text.find(delimiter, k)
            j = n if j < 0 else j + len(delimiter)
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(" " * (min(j + 1, n) - i))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def owning_captures(captures):
    names = [c.strip() for c in captures.split(",") if c.strip()]
    return [c for c in names if c not in ("this", "*this", "&") and not c.startswith("&")]


def findings(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    if "co_await" not in raw:  # most files: no need to strip them
        return
    text = code_only(raw)
    for m in re.finditer(r"\bco_await\b", text):
        depth, j = 0, m.end()
        while j < len(text):
            c = text[j]
            if c in "([{":
                depth += 1
            elif c in ")]}":
                if depth == 0:
                    break
                depth -= 1
            elif c == ";" and depth == 0:
                break
            j += 1
        for lam in LAMBDA.finditer(text, m.end(), j):
            if owning_captures(lam.group(1)):
                line = text.count("\n", 0, lam.start()) + 1
                yield line, f"a lambda capturing [{lam.group(1).strip()}]"
        # A lambda's body holds statements of its own, not the expression's temporaries.
        first_lambda = LAMBDA.search(text, m.end(), j)
        for braces in NESTED_BRACES.finditer(text, m.end(), first_lambda.start() if first_lambda else j):
            line = text.count("\n", 0, braces.start()) + 1
            yield line, "a nested braced list"


def main(folders):
    found = 0
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(SOURCE):
                    continue
                path = os.path.join(root, name)
                for line, what in findings(path):
                    print(f"{path}:{line}: {what} inside a co_await expression")
                    found += 1
    if found:
        print(f"{found} temporaries inside co_await expressions: name them first (g++ 12 frees a closure twice "
              "and refuses a nested braced list)")
        return 1
    print("no closure temporary with owned captures nor nested braced list inside a co_await expression")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
