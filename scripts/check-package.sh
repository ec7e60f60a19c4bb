#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and checks it with lintian: no error tag may
# remain (warnings are shown). Quick, needs no network once lintian is in;
# scripts/check-deb.sh runs it before it installs the package in a bare root.
#
#   scripts/check-package.sh [BUILD_DIR]     (default build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
tarnell_install dpkg-dev lintian

build=${1:-build-deb}
tarnell_build "$build" -DTARNELL_TESTS=OFF
rm -f "$build"/tarnell_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tarnell_*.deb)
echo "== lintian $deb"
report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$report" ] || echo "$report"
if grep -q '^E: ' <<<"$report"; then
  echo "check-package: lintian reports errors" >&2
  exit 1
fi
echo "check-package: lintian reports no error in $deb"
