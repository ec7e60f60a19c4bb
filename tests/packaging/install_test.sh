#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The set-up's package install (scripts/common.sh) against a stand-in apt-get,
# dpkg and dpkg-query, as a bare machine without an init system behaves: a
# package whose configure script fails stays half-configured, and
# dpkg --configure -a mends it or not.
#
#   install_test.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"

# Each package's state is a file in $STATE (installed, half); its behaviour
# a file in $RULES: "ok", "once" (fails to configure until dpkg --configure -a)
# or "never" (always fails to configure).
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
p=$3
[ -f "$STATE/$p" ] || exit 1
case $(cat "$STATE/$p") in
  installed) printf 'install ok installed' ;;
  half) printf 'install ok half-configured' ;;
esac
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$STATE/calls"
[ "$1" = update ] && exit 0
status=0
for p in "$@"; do
  case $p in install|-*) continue ;; esac
  rule=$(cat "$RULES/$p" 2>/dev/null || echo ok)
  echo "Setting up $p ..."
  if [ "$rule" = ok ] || { [ "$rule" = once ] && [ -f "$STATE/$p.mended" ]; }; then
    echo installed >"$STATE/$p"
  else
    echo half >"$STATE/$p"
    echo "Failed to reload $p's service: not running"
    echo "dpkg: error processing package $p (--configure)" >&2
    status=100
  fi
done
[ $status -eq 0 ] || echo "E: Sub-process /usr/bin/dpkg returned an error code (1)" >&2
exit $status
STUB
cat >"$work/bin/dpkg" <<'STUB'
#!/bin/sh
echo "dpkg $*" >>"$STATE/calls"
for f in "$STATE"/*; do
  p=$(basename "$f")
  [ "$(cat "$f")" = half ] || continue
  [ "$(cat "$RULES/$p" 2>/dev/null)" = once ] && touch "$STATE/$p.mended"
done
exit 0
STUB
chmod +x "$work/bin"/*

# scenario NAME WANT_STATUS "RULES" -- install arguments; leaves the output in $out
scenario() {
  local name=$1 want=$2 rules=$3
  shift 4
  export STATE="$work/$name/state" RULES="$work/$name/rules"
  mkdir -p "$STATE" "$RULES"
  local r
  for r in $rules; do echo "${r#*=}" >"$RULES/${r%%=*}"; done
  out=$(PATH="$work/bin:$PATH" bash -c '
    set -euo pipefail
    source "$1/../../scripts/common.sh"
    tarnell_sudo() { "$@"; }
    TARNELL_PACKAGES=(g++ cmake)
    shift
    tarnell_install "$@"
    echo "set-up went on"' _ "$here" "$@" 2>&1)
  local got=$?
  [ "$got" -eq "$want" ] || fail "$name: status $got, not $want; said:
$out"
  calls=$(cat "$STATE/calls" 2>/dev/null)
}
state() { cat "$STATE/$1" 2>/dev/null || echo missing; }

scenario clean 0 "" -- clang --optional cups
[ "$(state cups)" = installed ] && [ "$(state clang)" = installed ] || fail "clean: not all installed"
grep -q -- --configure <<<"$calls" && fail "clean: dpkg --configure -a run though nothing failed"

scenario mended 0 "cups=once" -- clang --optional cups
[ "$(state cups)" = installed ] || fail "mended: cups is $(state cups) after dpkg --configure -a"
[ "$(grep -c -- '--configure -a' <<<"$calls")" -eq 1 ] || fail "mended: dpkg --configure -a not run once: $calls"
grep -q "Failed to reload cups" <<<"$out" || fail "mended: the package script's message is not shown: $out"

scenario printing 0 "cups=never" -- clang --optional cups printer-driver-cups-pdf
[ "$(state clang)" = installed ] && [ "$(state g++)" = installed ] || fail "printing: needed packages not installed"
grep -q "Going on without cups" <<<"$out" || fail "printing: no warning naming cups: $out"
grep -q "printer-driver-cups-pdf" <<<"${out#*Going on without}" && fail "printing: an installed package named as left out"
grep -q "set-up went on" <<<"$out" || fail "printing: the set-up stopped"

scenario needed 1 "cmake=never" -- clang --optional cups
grep -q "Could not install: cmake" <<<"$out" || fail "needed: no message naming cmake: $out"
grep -q "dpkg: error processing package cmake" <<<"$out" || fail "needed: apt's error is not shown: $out"
grep -q "set-up went on" <<<"$out" && fail "needed: the set-up went on without a needed package"

echo "package install: all scenarios as expected"
