#!/bin/sh
# Builds the Debian packages of the checkout's last commit twice, as `make package` does (without the
# build-time tests, which put nothing into the packages), and requires every .deb of the two builds to
# be the same byte for byte. The two differ in what must not matter: the folder and its depth, the user
# (when run as root the second build runs as nobody), the umask (0022, 0002), the time zone, the
# locale and the time (the second clone and build start after the first have ended).
# Usage: check_reproducible.sh REPO
set -eu
repo=$1

missing=""
for tool in git:git dpkg-buildpackage:dpkg-dev dh:debhelper; do
  command -v "${tool%%:*}" >/dev/null 2>&1 || missing="$missing ${tool#*:}"
done
if [ -n "$missing" ]; then
  echo "needs:$missing (scripts/install-deps package installs them)"
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi
if ! git -C "$repo" rev-parse --verify -q HEAD >/dev/null; then
  echo "skipped: $repo is not a git checkout, and the check builds its last commit"
  exit 77
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavrune-reproducible.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

# Both builds are of this commit, even if the checkout moves on while the first one runs.
commit=$(git -C "$repo" rev-parse HEAD)

# Clones that commit into $1 (fresh file times, no uncommitted change).
clone() {
  git init -q "$1"
  git -C "$1" fetch -q --depth=1 "file://$repo" "$commit"
  git -C "$1" checkout -q --detach FETCH_HEAD
}

first="$scratch/a/tavrune"
clone "$first"
(umask 0022 && cd "$first" && TZ=UTC LC_ALL=C DEB_BUILD_OPTIONS=nocheck PACKAGE_JOBS=2 \
   scripts/build-package "$scratch/a/out") > "$scratch/first.log" 2>&1 \
  || { cat "$scratch/first.log"; echo "the first build failed"; exit 1; }

second="$scratch/second/in/a/deeper/folder/tavrune"
clone "$second"
mkdir -p "$scratch/second/out" "$scratch/second/home"
build_second='umask 0002 && cd "$0" && TZ=Asia/Shanghai LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS=nocheck PACKAGE_JOBS=2 scripts/build-package "$1"'
if [ "$(id -u)" -eq 0 ]; then
  chown -R 65534:65534 "$scratch/second"
  HOME="$scratch/second/home" setpriv --reuid=65534 --regid=65534 --clear-groups \
    sh -c "$build_second" "$second" "$scratch/second/out" > "$scratch/second.log" 2>&1 \
    || { cat "$scratch/second.log"; echo "the second build (as nobody) failed"; exit 1; }
  echo "second build as nobody"
else
  echo "second build as $(id -un) too: only root can build as another user"
  sh -c "$build_second" "$second" "$scratch/second/out" > "$scratch/second.log" 2>&1 \
    || { cat "$scratch/second.log"; echo "the second build failed"; exit 1; }
fi

compared=0
differing=""
for deb in "$scratch/a/out"/*.deb; do
  name=$(basename "$deb")
  if cmp -s "$deb" "$scratch/second/out/$name"; then
    echo "same: $name $(sha256sum < "$deb" | cut -d' ' -f1)"
  else
    differing="$differing $name"
  fi
  compared=$((compared + 1))
done
[ "$compared" -eq "$(ls "$scratch/second/out"/*.deb | wc -l)" ] || { echo "the builds made different sets of packages"; exit 1; }
[ "$compared" -ge 2 ] || { echo "expected tavrune and tavrune-dbgsym, found $compared packages"; exit 1; }
if [ -n "$differing" ]; then
  echo "not reproducible:$differing (diffoscope shows where the files differ)"
  exit 1
fi
echo "all $compared packages are identical"
