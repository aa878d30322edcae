#!/usr/bin/env python3
"""Finds qobject_cast and unnamed findChild/findChildren of a class of ours that declares no meta-object.

Without Q_OBJECT a class shares its base's meta-object, so `findChildren<Label*>()` answers every widget
of the base class and `qobject_cast<Label*>` accepts any of them: the caller then reads a member the
object does not have (a crash only now and then, or a wrong answer). The remedy is Q_OBJECT in the class
(or a dynamic_cast where a class cannot have one, such as a nested class). A look-up by object name is
left alone: the name tells the object apart.
Usage: meta_object_cast_check.py DIR...; prints each place and exits 1 when there is one.
"""
import os
import re
import sys

SOURCE = (".cpp", ".h")
CAST = re.compile(r"\b(findChildren|findChild|qobject_cast)\s*<\s*(?:const\s+)?([\w:]+)\s*\*\s*>\s*\(\s*(\)|QString\(\)|Qt::)?")
CLASS = re.compile(r"^\s*(?:class|struct)\s+(?:\w+_EXPORT\s+)?(\w+)(?:\s+final)?\s*:\s*(?:public|protected|private)\b[^;{]*\{",
                   re.MULTILINE)
META = re.compile(r"\bQ_(?:OBJECT|GADGET)\b")


def sources(dirs):
    for top in dirs:
        for folder, _, files in os.walk(top):
            for name in files:
                if name.endswith(SOURCE):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8", errors="replace") as handle:
                        yield path, handle.read()


def body_start(text, at):
    """The first lines of a class body: where Q_OBJECT stands when there is one."""
    return text[at:at + 240]


def main(dirs):
    texts = dict(sources(dirs))
    declared = {}
    for path, text in texts.items():
        for match in CLASS.finditer(text):
            has = bool(META.search(body_start(text, match.end())))
            declared.setdefault(match.group(1), []).append(has)
    found = 0
    for path, text in sorted(texts.items()):
        for number, line in enumerate(text.splitlines(), 1):
            if line.lstrip().startswith("//"):
                continue
            for match in CAST.finditer(line):
                if match.group(1) != "qobject_cast" and match.group(3) is None:
                    continue
                name = match.group(2).split("::")[-1]
                if name in declared and not any(declared[name]):
                    print(f"{path}:{number}: {name} has no Q_OBJECT: {line.strip()}")
                    found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
