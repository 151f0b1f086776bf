#!/bin/sh
# Runs a metadata validator. Where it is not installed: under CI (the variable CI set) a failure
# naming its package, elsewhere a skip (exit 77), as for every optional test prerequisite.
# Usage: run-validator.sh [--no-output] PACKAGE TOOL ARGS...   With --no-output any message (a
# warning or a hint) fails the check too, for validators that pass files with warnings.
set -u
quiet_only=0
if [ "${1:-}" = "--no-output" ]; then
  quiet_only=1
  shift
fi
package=$1
shift
tool=$1
if ! command -v "$tool" >/dev/null 2>&1; then
  missing="needs the package $package ($tool is missing; scripts/install-deps test installs it)"
  if [ -n "${CI:-}" ]; then
    echo "failed: $missing; under CI every test prerequisite must be installed"
    exit 1
  fi
  echo "skipped: $missing"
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
