#!/bin/sh
# Runs a metadata validator, or reports a skip (exit 77) when it is not installed.
# Usage: run-validator.sh [--no-output] TOOL ARGS...   With --no-output any message (a warning or a hint)
# fails the check too, for validators that pass files with warnings.
set -u
quiet_only=0
if [ "${1:-}" = "--no-output" ]; then
  quiet_only=1
  shift
fi
tool=$1
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "skipped: $tool is not installed (scripts/install-deps test installs it)"
  exit 77
fi
output=$("$@" 2>&1)
status=$?
[ -n "$output" ] && printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
  exit "$status"
fi
if [ "$quiet_only" -eq 1 ] && [ -n "$output" ]; then
  echo "$tool reported messages"
  exit 1
fi
exit 0
