#!/bin/sh
# Compiler launcher of the header check: runs the compile (which has -fsyntax-only, so it writes no object)
# and then leaves an empty object file, so Ninja sees the step done until the header or its includes change.
output=""
previous=""
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then output="$argument"; fi
  previous="$argument"
done
"$@" || exit $?
if [ -n "$output" ]; then : > "$output"; fi
