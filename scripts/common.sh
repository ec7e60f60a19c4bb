# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by run.sh and test.sh: install what the build needs, then build.
# Debian packages only; sudo when not root.

TARNELL_PACKAGES=(g++ cmake make pkg-config libgtest-dev libgmock-dev googletest
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  fonts-dejavu-core xvfb xauth imagemagick poppler-utils libsegyio-dev
  help2man desktop-file-utils appstream shared-mime-info)

tarnell_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

tarnell_install() {
  local missing=()
  for p in "${TARNELL_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    tarnell_sudo apt-get update -qq
    tarnell_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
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
