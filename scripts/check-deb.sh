#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, checks it with lintian, and installs it into a bare Debian 12 root, as a
# fresh workstation would get it, then runs the renderer and looks up its
# manual page there. Root only (debootstrap and chroot); takes a few minutes
# and the Debian mirror that apt uses here. Run by hand, not by test.sh.
#
#   scripts/check-deb.sh [BUILD_DIR]     (default build-deb)
#
# TARNELL_DEB_ROOT=DIR keeps the root in DIR (made once, reused) instead of a
# temporary folder removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
[ "$(id -u)" -eq 0 ] || { echo "check-deb.sh: run as root (debootstrap, chroot)" >&2; exit 2; }
tarnell_install debootstrap dpkg-dev

build=${1:-build-deb}
scripts/check-package.sh "$build"
deb=$(ls "$build"/tarnell_*.deb)
echo "== package $deb"
dpkg-deb -f "$deb" Package Version Depends

mirror=$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $3 ~ /^bookworm$/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
mirror=${mirror:-http://deb.debian.org/debian}

root=${TARNELL_DEB_ROOT:-}
if [ -z "$root" ]; then
  root=$(mktemp -d /var/tmp/tarnell-deb.XXXXXX)
  chmod 755 "$root"  # apt and man-db read it as their own users
  trap 'umount "$root/proc" 2>/dev/null || true; rm -rf --one-file-system "$root" "$root.log"' EXIT
fi
if [ ! -x "$root/usr/bin/apt-get" ]; then
  echo "== bare Debian 12 root in $root from $mirror"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 \
    || { tail -20 "$root.log"; exit 1; }
fi

cp "$deb" "$root/tmp/"
mount -t proc proc "$root/proc" 2>/dev/null || true
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
echo "== apt-get install ./$(basename "$deb")"
in_root apt-get update -qq
in_root sh -c "cd /tmp && apt-get install -y -qq ./$(basename "$deb")" >/dev/null
echo "== in the root"
in_root tarnell-render --version
in_root man -w tarnell-render
in_root sh -c 'cd /tmp && tarnell-synth --type cdp --gathers 2 -o t.dat >/dev/null && tarnell-render --out t.png t.dat | tail -1'
umount "$root/proc" 2>/dev/null || true
echo "check-deb: the package installs and runs on a bare Debian 12"
