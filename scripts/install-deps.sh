#!/usr/bin/env bash
# Installs what Kelmo needs to build, run and test on Debian 12. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-math-dev
  xvfb xauth
  openbox xdotool wmctrl x11-utils
  appstream desktop-file-utils shared-mime-info xdg-utils man-db lintian hicolor-icon-theme bc
  fonts-dejavu-core
  openmpi-bin libopenmpi-dev
  gnuplot-qt cups libcups2-dev
  python3
  chromium
  libfile-mimeinfo-perl
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
