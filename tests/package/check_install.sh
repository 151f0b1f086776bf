#!/bin/sh
# Installs a build (cmake --install) under a group-writable umask into a scratch prefix and checks what
# a package would ship: folders rwxr-xr-x whatever the umask, an executable without RUNPATH or RPATH
# (nothing loaded from beside it), and the manual page in the executable's section.
# Usage: check_install.sh BUILD SCRATCH
set -u
build=$1
scratch=$2
rm -rf "$scratch"
umask 0002
cmake --install "$build" --prefix "$scratch" > /dev/null || { echo "cmake --install failed"; exit 1; }
failed=0
exe="$scratch/games/tavrune"
if [ ! -x "$exe" ]; then
  echo "FAILED: no executable at games/tavrune"
  exit 1
fi
if readelf -d "$exe" | grep -Eq '\((RUNPATH|RPATH)\)'; then
  echo "FAILED: the installed executable has a library search path:"
  readelf -d "$exe" | grep -E '\((RUNPATH|RPATH)\)'
  failed=1
fi
wrong=$(find "$scratch" -type d ! -perm 0755)
if [ -n "$wrong" ]; then
  echo "FAILED: folders not rwxr-xr-x under umask 0002:"
  printf '%s\n' "$wrong"
  failed=1
fi
[ -f "$scratch/share/man/man6/tavrune.6" ] || { echo "FAILED: no manual page share/man/man6/tavrune.6"; failed=1; }
[ "$failed" -eq 0 ] && echo "ok: no RUNPATH, folders 0755, manual page in section 6"
exit "$failed"
