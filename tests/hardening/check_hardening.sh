#!/usr/bin/env bash
# Checks that an executable carries the usual hardening: PIE, full RELRO, stack protector, fortify.
# Usage: check_hardening.sh EXECUTABLE BUILD_TYPE   (fortify is only expected in optimised builds)
set -u
exe=$1
build_type=${2:-Release}
failed=0

check() {
    if eval "$2"; then
        echo "ok: $1"
    else
        echo "FAILED: $1"
        failed=1
    fi
}

header=$(readelf -h "$exe")
dynamic=$(readelf -d "$exe")
segments=$(readelf -lW "$exe")
symbols=$(readelf --dyn-syms -W "$exe")

check "position-independent executable" 'grep -q "Type:[[:space:]]*DYN" <<<"$header" && grep -q "PIE" <<<"$dynamic"'
check "read-only relocations" 'grep -q "GNU_RELRO" <<<"$segments"'
check "immediate binding (full RELRO)" 'grep -Eq "BIND_NOW|FLAGS.*NOW" <<<"$dynamic"'
check "stack protector" 'grep -q "__stack_chk_fail" <<<"$symbols"'
if [ "$build_type" != "Debug" ]; then
    check "fortified libc calls" 'grep -Eq "__[a-z_]+_chk@" <<<"$symbols"'
fi
exit $failed
