#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need; skips those already installed.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache python3
  clang llvm libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev
  zlib1g-dev libexpat1-dev libopenal-dev
  libopengl-dev libepoxy-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core xvfb xauth xdotool x11-apps
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
