#!/usr/bin/env bash
# Installs, with apt, whatever the build, the tests and the demo need and is
# not yet on this machine (Debian 12). Uses sudo when not run as root.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev clang-format qt6-base-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth x11-utils openbox fonts-dejavu-core libxcb1-dev fonts-liberation2
          qt6-translations-l10n appstream desktop-file-utils groff-base valgrind)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
