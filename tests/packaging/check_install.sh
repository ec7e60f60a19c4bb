#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks what a desktop and a
# terminal find there: the programs and their version, the read-only files in
# share/tarnell, the desktop entry, icon, metainfo, MIME types and manual pages.
#
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/tarnell bin/tarnell-render bin/tarnell-synth \
         share/tarnell/TarnellC.html share/tarnell/orvabout.bmp \
         share/applications/tarnell.desktop \
         share/icons/hicolor/scalable/apps/tarnell.svg \
         share/metainfo/org.tarnell.Tarnell.metainfo.xml \
         share/mime/packages/tarnell.xml \
         share/doc/tarnell/copyright share/doc/tarnell/changelog.gz; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done

# Each program says its name and version from the installed tree.
version=$(sed -n 's/^project(Tarnell VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
for p in tarnell tarnell-render tarnell-synth; do
  got=$(ASAN_OPTIONS=detect_leaks=0 "$prefix/bin/$p" --version)
  [ "$got" = "$p $version" ] || fail "$p --version said '$got', not '$p $version'"
done

# The metainfo's release is the changelog's top entry, whose version the
# programs say; the changelog is compressed without a name or a time stamp.
metainfo="$prefix/share/metainfo/org.tarnell.Tarnell.metainfo.xml"
grep -q "<release version=\"$version\" date=\"2[0-9]\{3\}-[01][0-9]-[0-3][0-9]\"/>" "$metainfo" \
  || fail "metainfo release: $(grep '<release ' "$metainfo")"
gzip -lv "$prefix/share/doc/tarnell/changelog.gz" >/dev/null || fail "changelog.gz is not gzip"
[ "$(od -An -tu4 -j4 -N4 "$prefix/share/doc/tarnell/changelog.gz" | tr -d ' ')" = 0 ] || fail "changelog.gz has a time stamp"
if command -v dpkg-parsechangelog >/dev/null; then
  changelog=$(gzip -dc "$prefix/share/doc/tarnell/changelog.gz" | dpkg-parsechangelog -l - 2>&1) || fail "changelog: $changelog"
  grep -qx "Version: $version" <<<"$changelog" || fail "changelog's top entry is not version $version"
  date=$(date -u -d "$(sed -n 's/^Date: //p' <<<"$changelog")" +%F)
  grep -q "date=\"$date\"" "$metainfo" || fail "metainfo date is not the changelog's $date"
fi
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$prefix/share/doc/tarnell/copyright" || fail "copyright file is not machine-readable"

# The manual pages, where help2man made them, are found by man.
if command -v help2man >/dev/null; then
  for p in tarnell tarnell-render tarnell-synth; do
    [ -f "$prefix/share/man/man1/$p.1.gz" ] || fail "no manual page $p(1)"
    if command -v man >/dev/null; then
      MANPATH="$prefix/share/man" man -w "$p" >/dev/null || fail "man does not find $p(1)"
    fi
  done
fi

# The MIME types claim SEG-Y and SU by extension, and none of the native files.
if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database refused the MIME file"
  globs="$prefix/share/mime/globs2"
  for want in 'application/x-segy:\*\.sgy$' 'application/x-segy:\*\.segy$' 'application/x-seismic-unix:\*\.su$'; do
    grep -q "$want" "$globs" || fail "no glob $want"
  done
  if grep -qE ':\*\.(dat|raw)$' "$globs"; then fail "a native extension is claimed"; fi
fi

# The installed files pass their validators, where these are installed.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/tarnell.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.tarnell.Tarnell.metainfo.xml" >/dev/null \
    || { appstreamcli validate --no-net "$prefix/share/metainfo/org.tarnell.Tarnell.metainfo.xml"; fail "metainfo"; }
fi
echo "install tree complete in $prefix"
