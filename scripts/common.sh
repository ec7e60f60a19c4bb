# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by run.sh and test.sh: install what the build needs, then build.
# Debian packages only; sudo when not root.

TARNELL_PACKAGES=(g++ cmake make pkg-config libgtest-dev libgmock-dev googletest
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  fonts-dejavu-core xvfb xauth imagemagick poppler-utils libsegyio-dev libfftw3-dev zlib1g-dev
  help2man desktop-file-utils appstream shared-mime-info libfuse3-dev)

tarnell_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

tarnell_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# apt-get install, quiet when it works; when it fails, what apt and the
# packages' scripts said is shown.
tarnell_apt_install() {
  local log status=0
  log=$(mktemp)
  tarnell_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "apt-get install $* failed ($status):" >&2
    tail -n 40 "$log" >&2
  fi
  rm -f "$log"
  return "$status"
}

# tarnell_install [PACKAGE...] [--optional PACKAGE...]
# Installs TARNELL_PACKAGES and the packages named, those not yet installed.
# Where a package cannot be configured (its scripts reload services, such as
# a print scheduler, that do not run on a machine without an init system),
# dpkg --configure -a is run once and the install tried again; optional
# packages that still cannot be configured are left out with a warning (the
# tests that need them skip themselves), the others must install.
tarnell_install() {
  local wanted=("${TARNELL_PACKAGES[@]}") optional=() missing=() need=() left=() p
  while [ $# -gt 0 ]; do
    if [ "$1" = --optional ]; then
      shift
      optional=("$@")
      break
    fi
    wanted+=("$1")
    shift
  done
  for p in "${wanted[@]}" "${optional[@]}"; do
    tarnell_installed "$p" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}"
  tarnell_sudo apt-get update -qq
  tarnell_apt_install "${missing[@]}" && return 0

  echo "Configuring the packages left unconfigured (dpkg --configure -a), then installing again" >&2
  tarnell_sudo env DEBIAN_FRONTEND=noninteractive dpkg --configure -a >/dev/null 2>&1 || true
  tarnell_apt_install "${missing[@]}" && return 0

  for p in "${wanted[@]}"; do
    tarnell_installed "$p" || need+=("$p")
  done
  # The first runs may have stopped before the needed packages were unpacked.
  if [ ${#need[@]} -gt 0 ] && [ ${#optional[@]} -gt 0 ]; then
    tarnell_apt_install "${need[@]}" || true
    need=()
    for p in "${wanted[@]}"; do
      tarnell_installed "$p" || need+=("$p")
    done
  fi
  if [ ${#need[@]} -gt 0 ]; then
    echo "Could not install: ${need[*]}" >&2
    return 1
  fi
  for p in "${optional[@]}"; do
    tarnell_installed "$p" || left+=("$p")
  done
  echo "Going on without ${left[*]}: they cannot be configured on this machine; the tests that need them are skipped" >&2
}

tarnell_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}

# tarnell_build DIR [cmake options...]
tarnell_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(tarnell_jobs)"
}
