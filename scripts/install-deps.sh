#!/usr/bin/env bash
# Installs every Debian/Ubuntu package that building, running and testing Saffrel needs.
# Packages already present are left alone; nothing is downloaded outside the package manager.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # Qt 6 widgets, its Japanese translations, GL headers its CMake files want
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  # Japanese font for the user interface
  fonts-noto-cjk
  # media playback
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-libav fluid-soundfont-gm
  # regular expressions, width conversion, Shift-JIS
  libpcre2-dev libicu-dev
  # headless screenshots
  xvfb xauth x11-apps imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
